// SPDX-License-Identifier: MIT
#include "cli/background_writer.h"

#include <utility>

namespace tavisk {

// thread_ is declared last, so everything Work uses is built before the thread starts.
BackgroundWriter::BackgroundWriter(std::function<void(std::string_view)> write)
    : write_(std::move(write)), thread_([this] { Work(); }) {}

BackgroundWriter::~BackgroundWriter() {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

void BackgroundWriter::RethrowFailure() {
    // Called with mutex_ held, as failure_ is shared with the thread.
    if (failure_) std::rethrow_exception(std::exchange(failure_, nullptr));
}

void BackgroundWriter::Hand(std::string& piece) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return !hasPending_ || failure_; });
    RethrowFailure();
    // The swap copies no bytes: the caller's buffer goes to the thread and an earlier one comes
    // back.
    pending_.swap(piece);
    piece.clear();
    hasPending_ = true;
    lock.unlock();
    changed_.notify_all();
}

void BackgroundWriter::Finish() {
    std::unique_lock lock(mutex_);
    // hasPending_ is cleared before the piece is written, so writing_ must be false as well.
    changed_.wait(lock, [&] { return (!hasPending_ && !writing_) || failure_; });
    RethrowFailure();
}

void BackgroundWriter::Work() {
    std::string piece;
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [&] { return hasPending_ || stopping_; });
        if (!hasPending_ || failure_) return;
        piece.swap(pending_);
        hasPending_ = false;
        writing_ = true;
        // Written without the lock, so that Hand can leave the next piece meanwhile.
        lock.unlock();
        changed_.notify_all();
        std::exception_ptr failure;
        try {
            write_(piece);
        } catch (...) {
            // An exception leaving the thread's function would end the program, so it is kept for
            // Hand or Finish to rethrow.
            failure = std::current_exception();
        }
        piece.clear();
        lock.lock();
        writing_ = false;
        failure_ = failure;
        changed_.notify_all();
    }
}

}  // namespace tavisk
