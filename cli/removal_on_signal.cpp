// SPDX-License-Identifier: MIT
#include "cli/removal_on_signal.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>

namespace tavisk {
namespace {

constexpr int kInterrupts[] = {SIGINT, SIGTERM, SIGHUP};

// The handler may run on any thread at any moment, so it reads only this pointer (a lock-free
// atomic) and calls only async-signal-safe functions. The text it points to stays unchanged
// while the pointer is set.
std::atomic<const char*> armedPath{nullptr};
std::string pathText;

extern "C" void RemoveAndEnd(int signal) {
    if (const char* path = armedPath.load()) unlink(path);
    struct sigaction standard {};
    standard.sa_handler = SIG_DFL;
    sigemptyset(&standard.sa_mask);
    sigaction(signal, &standard, nullptr);
    // Blocked while this handler runs, the signal ends the program as soon as it returns.
    raise(signal);
}

extern "C" void EndOnBusError(int) {
    if (const char* path = armedPath.load()) unlink(path);
    static constexpr char message[] =
        "tavisk-lines: the input file was cut short by another program while it was read\n";
    [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, message, sizeof message - 1);
    _exit(1);
}

void InstallHandlers() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    for (const int signal : kInterrupts) {
        struct sigaction previous {};
        if (sigaction(signal, nullptr, &previous) != 0 || previous.sa_handler == SIG_IGN) continue;
        struct sigaction action {};
        action.sa_handler = RemoveAndEnd;
        sigemptyset(&action.sa_mask);
        for (const int other : kInterrupts) sigaddset(&action.sa_mask, other);
        sigaction(signal, &action, nullptr);
    }
}

}  // namespace

static_assert(std::atomic<const char*>::is_always_lock_free);

void RemoveOnSignal(const std::string& path) {
    KeepOnSignal();
    pathText = path;
    armedPath.store(pathText.c_str());
    InstallHandlers();
}

void KeepOnSignal() { armedPath.store(nullptr); }

void EndOnShortenedInput() {
    struct sigaction action {};
    action.sa_handler = EndOnBusError;
    sigemptyset(&action.sa_mask);
    sigaction(SIGBUS, &action, nullptr);
}

}  // namespace tavisk
