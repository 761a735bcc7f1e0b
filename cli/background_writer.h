// SPDX-License-Identifier: MIT
#pragma once
// Pieces written on a thread of their own, so that the next piece is made while the last one
// is written: a merge's result goes out on one core while the merge goes on on another.
#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

namespace tavisk {

class BackgroundWriter {
public:
    explicit BackgroundWriter(std::function<void(std::string_view)> write);
    // Waits for the piece being written; what is handed over and not yet written is dropped.
    ~BackgroundWriter();
    BackgroundWriter(const BackgroundWriter&) = delete;
    BackgroundWriter& operator=(const BackgroundWriter&) = delete;

    // Hands `piece` over to be written, once the piece before it has been taken, and leaves
    // `piece` empty (holding the storage of an earlier piece, so that none is asked for
    // again). Rethrows what writing an earlier piece threw.
    void Hand(std::string& piece);
    // Waits until every piece handed over is written; rethrows what writing one threw.
    void Finish();

private:
    void Work();
    void RethrowFailure();

    std::function<void(std::string_view)> write_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::string pending_;
    bool hasPending_ = false;
    bool writing_ = false;
    bool stopping_ = false;
    std::exception_ptr failure_;
    std::thread thread_;
};

}  // namespace tavisk
