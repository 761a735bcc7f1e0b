// SPDX-License-Identifier: MIT
#include "core/worker_threads.h"

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

#if defined(__linux__)
#include <sched.h>
#endif

namespace tavisk {

std::size_t UsableCores() {
#if defined(__linux__)
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0) {
        return std::max(1, CPU_COUNT(&set));
    }
#endif
    return std::max(1u, std::thread::hardware_concurrency());
}

void RunParts(std::size_t parts, const std::function<void(std::size_t part)>& work) {
    if (parts <= 1) {
        if (parts == 1) work(0);
        return;
    }
    // Parts may wait for each other, so either all of them run or none: every thread is
    // started before any part begins. When one cannot be started (no memory for its stack, or
    // the process's thread limit), the threads that did start end without running their part.
    std::mutex gate;
    std::condition_variable opened;
    enum class Start { Waiting, Go, Abandon } start = Start::Waiting;
    std::vector<std::exception_ptr> failures(parts);
    std::vector<std::thread> threads;
    threads.reserve(parts - 1);
    const auto run = [&](std::size_t part) {
        try {
            work(part);
        } catch (...) {
            failures[part] = std::current_exception();
        }
    };
    const auto wait = [&](std::size_t part) {
        {
            std::unique_lock lock(gate);
            opened.wait(lock, [&] { return start != Start::Waiting; });
            if (start == Start::Abandon) return;
        }
        run(part);
    };
    const auto openGate = [&](Start how) {
        {
            const std::lock_guard lock(gate);
            start = how;
        }
        opened.notify_all();
    };
    bool allStarted = true;
    try {
        for (std::size_t part = 1; part < parts; ++part) threads.emplace_back(wait, part);
    } catch (const std::system_error&) {
        allStarted = false;
    } catch (const std::bad_alloc&) {
        allStarted = false;
    }
    if (!allStarted) {
        openGate(Start::Abandon);
        for (std::thread& t : threads) t.join();
        throw std::bad_alloc();  // a thread is memory that the system could not give
    }
    openGate(Start::Go);
    run(0);
    for (std::thread& t : threads) t.join();
    for (const std::exception_ptr& failure : failures) {
        if (failure) std::rethrow_exception(failure);
    }
}

namespace {

// The pieces that MakeAndTakeInOrder has handed out to be made, made and taken.
class PieceBoard {
public:
    PieceBoard(std::size_t pieces, std::size_t slots) : made_(pieces, false), slots_(slots) {}

    // Waits for a piece that may be made (its slot is free); false once none is left or the
    // work has ended.
    bool Claim(std::size_t& piece) {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return ended_ || nextToMake_ == made_.size() || SlotFree(); });
        if (ended_ || nextToMake_ == made_.size()) return false;
        piece = nextToMake_++;
        return true;
    }

    // Waits until `piece` is made, or until a piece may be made, which it then claims: true
    // when `piece` is ready, false with `claimed` set to the piece to make. Throws nothing and
    // returns true on an ended work too; `Ended` tells.
    bool WaitFor(std::size_t piece, std::size_t& claimed) {
        std::unique_lock lock(mutex_);
        for (;;) {
            if (ended_ || made_[piece]) return true;
            if (nextToMake_ < made_.size() && SlotFree()) {
                claimed = nextToMake_++;
                return false;
            }
            changed_.wait(lock);
        }
    }

    void Made(std::size_t piece) {
        Update([&] { made_[piece] = true; });
    }
    void Taken() {
        Update([&] { ++taken_; });
    }
    void End() {
        Update([&] { ended_ = true; });
    }
    bool Ended() {
        const std::lock_guard lock(mutex_);
        return ended_;
    }

private:
    bool SlotFree() const { return nextToMake_ < taken_ + slots_; }

    template <typename Change>
    void Update(Change&& change) {
        {
            const std::lock_guard lock(mutex_);
            change();
        }
        changed_.notify_all();
    }

    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<bool> made_;
    std::size_t slots_;
    std::size_t nextToMake_ = 0;
    std::size_t taken_ = 0;
    bool ended_ = false;
};

}  // namespace

void MakeAndTakeInOrder(std::size_t pieces, std::size_t slots, std::size_t threads,
                        const std::function<void(std::size_t piece, std::size_t slot)>& make,
                        const std::function<void(std::size_t piece, std::size_t slot)>& take) {
    slots = std::max<std::size_t>(slots, 1);
    if (threads <= 1 || pieces <= 1) {
        for (std::size_t piece = 0; piece < pieces; ++piece) {
            make(piece, piece % slots);
            take(piece, piece % slots);
        }
        return;
    }
    PieceBoard board(pieces, slots);
    // A part that fails ends the work for all, so that none waits for a piece never made.
    const auto ending = [&](auto&& work) {
        try {
            work();
        } catch (...) {
            board.End();
            throw;
        }
    };
    const auto makePiece = [&](std::size_t piece) {
        ending([&] { make(piece, piece % slots); });
        board.Made(piece);
    };
    RunParts(threads, [&](std::size_t part) {
        if (part > 0) {
            for (std::size_t piece = 0; board.Claim(piece);) makePiece(piece);
            return;
        }
        for (std::size_t piece = 0; piece < pieces; ++piece) {
            for (std::size_t claimed = 0; !board.WaitFor(piece, claimed);) makePiece(claimed);
            if (board.Ended()) return;  // another part failed: RunParts rethrows its exception
            ending([&] { take(piece, piece % slots); });
            board.Taken();
        }
    });
}

std::size_t PartsFor(std::size_t items, std::size_t itemsPerPart) {
    // Beyond eight parts the memory bandwidth, not the cores, sets the pace.
    const std::size_t cores = std::min<std::size_t>(UsableCores(), 8);
    return std::clamp<std::size_t>(items / std::max<std::size_t>(itemsPerPart, 1), 1, cores);
}

}  // namespace tavisk
