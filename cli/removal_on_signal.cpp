// SPDX-License-Identifier: MIT
#include "cli/removal_on_signal.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>

#include "cli/cli_errors.h"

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

// Made before the handler is installed and unchanged afterwards.
std::string shortenedInputMessage;
// Set by the first thread that ends the run for a shortened input; the others wait for the end.
std::atomic_flag shortenedInputReported = ATOMIC_FLAG_INIT;

[[noreturn]] void EndShortened() {
    if (shortenedInputReported.test_and_set()) {
        for (;;) pause();
    }
    if (const char* path = armedPath.load()) unlink(path);
    [[maybe_unused]] const ssize_t written =
        write(STDERR_FILENO, shortenedInputMessage.data(), shortenedInputMessage.size());
    _exit(1);
}

extern "C" void EndOnBusError(int) { EndShortened(); }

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
static_assert(ATOMIC_BOOL_LOCK_FREE == 2);

void RemoveOnSignal(const std::string& path) {
    KeepOnSignal();
    pathText = path;
    armedPath.store(pathText.c_str());
    InstallHandlers();
}

void KeepOnSignal() { armedPath.store(nullptr); }

void EndOnShortenedInput(const std::string& name) {
    // Set once, before the handler can run: a handler on another thread may be reading it.
    if (!shortenedInputMessage.empty()) return;
    shortenedInputMessage = std::string("tavisk-lines: ") + InputCutShortError(name).what() + "\n";
    struct sigaction action {};
    action.sa_handler = EndOnBusError;
    sigemptyset(&action.sa_mask);
    sigaction(SIGBUS, &action, nullptr);
}

void EndForShortenedInput() { EndShortened(); }

}  // namespace tavisk
