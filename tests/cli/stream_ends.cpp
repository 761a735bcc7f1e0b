// SPDX-License-Identifier: MIT
#include "tests/cli/stream_ends.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <stdexcept>
#include <thread>

namespace tavisk {
namespace {

using Clock = std::chrono::steady_clock;

// Each function that returns a future plays the far end of a FIFO or socket in a std::async task.
// A task sets one deadline, kStreamWait after it starts, and polls against it through WaitFor, so
// time spent waiting for the other side is taken from the time left for the data. The future of
// such a task blocks in its destructor until the task ends, so a caller has to hold on to it while
// the run is started. PrivateDevices stands apart: it fills a private tmpfs with device nodes.
int MillisecondsLeft(Clock::time_point deadline) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    // A negative timeout would make poll wait without end, so a deadline already passed gives 0,
    // which is one last look without waiting.
    return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

// Waits for `events` on `fd` until `deadline`; false when the time ran out.
bool WaitFor(int fd, short events, Clock::time_point deadline) {
    pollfd watched{fd, events, 0};
    for (;;) {
        const int ready = poll(&watched, 1, MillisecondsLeft(deadline));
        // This includes a hang-up or an error, which poll reports whatever was asked for; the
        // caller's next read or write tells which it was.
        if (ready > 0) return true;
        // After a signal the timeout is worked out anew from the deadline, so repeated
        // interruptions cannot stretch the wait.
        if (ready == 0 || errno != EINTR) return false;
    }
}

// Reads until the writer's end is closed or the deadline passes.
std::string ReadToEnd(int fd, Clock::time_point deadline) {
    std::string got;
    char buffer[65536];
    // Reading without this wait would return 0 on a FIFO that no writer has opened yet, just as at
    // the end of the data.
    while (WaitFor(fd, POLLIN, deadline)) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n > 0) {
            // EAGAIN leads back to the poll. The end of the data and other errors stop the loop,
            // and what has arrived so far is still returned.
            got.append(buffer, static_cast<std::size_t>(n));
        } else if (n == 0 || errno != EAGAIN) {
            break;
        }
    }
    return got;
}

// Takes its reason from errno, so call it before anything else can change that.
std::string Describe(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

}  // namespace

// Opening on the calling thread means that the FIFO has its reader once this returns, and that a
// failure is thrown here and not through the future.
std::future<std::string> ReadFifoLater(const std::filesystem::path& path) {
    // Opened at once without waiting for a writer; poll reports nothing until one has come.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) throw std::runtime_error(Describe("cannot open the FIFO"));
    return std::async(std::launch::async, [fd] {
        std::string got = ReadToEnd(fd, Clock::now() + kStreamWait);
        close(fd);
        return got;
    });
}

std::future<std::size_t> ReadFifoWithAPause(const std::filesystem::path& path,
                                            std::function<void()> meanwhile) {
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) throw std::runtime_error(Describe("cannot open the FIFO"));
    return std::async(std::launch::async, [fd, meanwhile = std::move(meanwhile)] {
        const auto deadline = Clock::now() + kStreamWait;
        std::size_t count = 0;
        if (WaitFor(fd, POLLIN, deadline)) {
            // Runs on the task's thread with the first bytes still unread, so a writer with more
            // than the FIFO holds stays stuck in its write. Its time counts against the deadline,
            // and it is not called at all when no writer came.
            meanwhile();
            count = ReadToEnd(fd, deadline).size();
        }
        close(fd);
        return count;
    });
}

std::future<void> FeedFifoEndlessly(const std::filesystem::path& path) {
    return std::async(std::launch::async, [path] {
        // A write after the reader has gone raises SIGPIPE at this thread: blocked here, the
        // write fails with EPIPE instead, and the signal dies with the thread.
        sigset_t pipeSignal;
        sigemptyset(&pipeSignal);
        sigaddset(&pipeSignal, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &pipeSignal, nullptr);
        const auto deadline = Clock::now() + kStreamWait;
        int fd = -1;
        // A blocking open would wait for a reader without a bound. This one fails at once and is
        // tried again every millisecond.
        while ((fd = open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC)) < 0) {
            if (errno != ENXIO || Clock::now() > deadline) return;  // ENXIO: no reader yet
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        const std::string block(65536, 'z');
        while (WaitFor(fd, POLLOUT, deadline)) {
            // A nonblocking write may take only part of the block. The count can be ignored
            // because every byte is the same, so the stream looks unbroken to the reader.
            if (write(fd, block.data(), block.size()) < 0 && errno != EAGAIN) break;
        }
        close(fd);
    });
}

std::future<std::string> ReceiveOnSocketLater(const std::filesystem::path& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string text = path.string();
    // The terminating zero has to fit as well, so a path exactly as long as sun_path is refused.
    if (text.size() >= sizeof address.sun_path) throw std::runtime_error("socket path too long");
    std::memcpy(address.sun_path, text.c_str(), text.size() + 1);
    const int listener = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // With listen done before the return, a run may connect at once: the kernel queues the
    // connection until the task accepts it.
    if (listener < 0 ||
        bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(listener, 1) != 0) {
        throw std::runtime_error(Describe("cannot listen on the socket"));
    }
    return std::async(std::launch::async, [listener] {
        const auto deadline = Clock::now() + kStreamWait;
        std::string got;
        // A listener becomes readable when a connection is pending; accept4 on its own would wait
        // without a bound.
        if (WaitFor(listener, POLLIN, deadline)) {
            const int connection = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (connection >= 0) {
                got = ReadToEnd(connection, deadline);
                close(connection);
            }
        }
        close(listener);
        return got;
    });
}

// Made() goes by why_ alone, which starts as the tmpfs's own reason, empty after a successful
// mount. Copying it relies on tmpfs_ being declared, and so built, before why_.
PrivateDevices::PrivateDevices(const std::filesystem::path& folder)
    : tmpfs_(folder, "mode=0755"), why_(tmpfs_.WhyNot()) {
    if (!tmpfs_.Made()) return;
    // Major number 1 is the kernel's memory devices, where these minors select null, full and
    // zero.
    for (const auto& [name, minor] : {std::pair{"null", 3}, {"full", 7}, {"zero", 5}}) {
        if (mknod((tmpfs_.Folder() / name).c_str(), S_IFCHR | 0666, makedev(1, minor)) != 0) {
            why_ = PrivateTmpfs::Describe("mknod");
            return;
        }
    }
}

}  // namespace tavisk
