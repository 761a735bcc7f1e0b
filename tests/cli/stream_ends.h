// SPDX-License-Identifier: MIT
#pragma once
// The other ends of what a run writes to or reads from: a FIFO's reader or writer, a socket's
// listener, and a folder of device nodes of the test's own. Every wait is bounded, so that a
// run that never comes leaves the test failing, not hanging.
#include <chrono>
#include <filesystem>
#include <functional>
#include <future>
#include <string>

#include "tests/common/private_tmpfs.h"

namespace tavisk {

inline constexpr std::chrono::seconds kStreamWait{20};

// Everything written into the FIFO at `path` until its writer closes it; empty when no writer
// came within kStreamWait.
std::future<std::string> ReadFifoLater(const std::filesystem::path& path);

// Reads the FIFO at `path` as ReadFifoLater does, but once the first bytes are there, and its
// writer waits for room for the rest, calls `meanwhile` before reading on. Gives the count of
// bytes read.
std::future<std::size_t> ReadFifoWithAPause(const std::filesystem::path& path,
                                            std::function<void()> meanwhile);

// Writes into the FIFO at `path`, once a reader has opened it, without end: until the reader
// closes it or kStreamWait has passed.
std::future<void> FeedFifoEndlessly(const std::filesystem::path& path);

// Listens on a new socket file at `path` (there once this returns), takes one connection and
// gives everything sent through it.
std::future<std::string> ReceiveOnSocketLater(const std::filesystem::path& path);

// A folder with the device nodes "null", "full" and "zero" on a tmpfs of its own, mounted in a
// mount namespace of this test process (the runs it starts see it, the rest of the system
// does not). Made() is false where the system does not allow it; then the folder is empty.
class PrivateDevices {
public:
    explicit PrivateDevices(const std::filesystem::path& folder);

    bool Made() const { return why_.empty(); }
    const std::string& WhyNot() const { return why_; }
    std::filesystem::path operator/(const char* name) const { return tmpfs_.Folder() / name; }

private:
    PrivateTmpfs tmpfs_;
    std::string why_;
};

}  // namespace tavisk
