// SPDX-License-Identifier: MIT
#pragma once
// Bounds for tests of files that are not regular files: a read of a FIFO that waits for a
// writer is released after a while, and a read without end runs out of memory soon. A test that
// meets either fails instead of hanging or taking the machine's memory.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "tests/common/address_space_cap.h"

namespace tavisk {

// While it lives, watches the FIFO at `path`: from `patience` on, it keeps opening the FIFO's
// writing end and closing it again, which ends a read that waits there for a writer.
class FifoRelease {
public:
    explicit FifoRelease(std::string path,
                         std::chrono::milliseconds patience = std::chrono::seconds(10))
        : thread_([this, path = std::move(path), patience] {
              const auto start = std::chrono::steady_clock::now();
              while (!done_) {
                  std::this_thread::sleep_for(std::chrono::milliseconds(10));
                  if (std::chrono::steady_clock::now() - start < patience) continue;
                  const int fd = open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                  if (fd >= 0) {
                      released_ = true;
                      close(fd);
                  }
              }
          }) {}
    ~FifoRelease() {
        done_ = true;
        thread_.join();
    }
    FifoRelease(const FifoRelease&) = delete;
    FifoRelease& operator=(const FifoRelease&) = delete;

    // A reader had to be released: it waited on the FIFO.
    bool Released() const { return released_; }

private:
    std::atomic<bool> done_{false};
    std::atomic<bool> released_{false};
    std::thread thread_;
};

// Two things that may stand where a file is expected: a FIFO, which keeps a reader waiting for
// a writer, and a link to the zero device, which reads without end.
struct NotARegularFile {
    const char* name;
    bool fifo;  // else the link

    // Puts it at `path`, in place of what was there. True when that worked.
    bool MakeAt(const std::string& path) const {
        std::remove(path.c_str());
        return fifo ? mkfifo(path.c_str(), 0644) == 0 : symlink("/dev/zero", path.c_str()) == 0;
    }
    // It still stands at `path`, not replaced by a file.
    bool StandsAt(const std::string& path) const {
        struct stat node {};
        return lstat(path.c_str(), &node) == 0 &&
               (fifo ? S_ISFIFO(node.st_mode) : S_ISLNK(node.st_mode));
    }
};

inline constexpr NotARegularFile kNotRegularFiles[] = {{"a FIFO", true},
                                                       {"a link to the zero device", false}};

}  // namespace tavisk
