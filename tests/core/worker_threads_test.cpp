// SPDX-License-Identifier: MIT
// Work split over threads: all parts run, or, when the threads cannot all be started, none.
#include "core/worker_threads.h"

#include <gtest/gtest.h>

#include <atomic>
#include <latch>
#include <new>
#include <numeric>
#include <stdexcept>
#include <vector>

#include "tests/common/address_space_cap.h"

namespace tavisk {
namespace {

TEST(RunParts, PartsThatWaitForEachOtherAllRun) {
    std::latch together(8);
    std::atomic<int> ran{0};
    RunParts(8, [&](std::size_t) {
        together.arrive_and_wait();
        ++ran;
    });
    EXPECT_EQ(ran, 8);
}

// A thread's stack is memory: with none to be had, the call fails as an allocation does, and
// no part is left waiting for one that never started.
TEST(RunParts, ThreadsThatCannotStartAreAnAllocationFailure) {
    std::latch together(64);
    std::atomic<int> ran{0};
    const auto work = [&](std::size_t) {
        together.arrive_and_wait();
        ++ran;
    };
    {
        const AddressSpaceCap cap(64 << 20);  // room for a few thread stacks, not for 63
        EXPECT_THROW(RunParts(64, work), std::bad_alloc);
    }
    EXPECT_EQ(ran, 0);
}

// Each piece is made once, into its slot, and taken in order while its slot still holds it,
// whether the threads outnumber the slots or not.
TEST(MakeAndTakeInOrder, TakesEveryPieceInOrderFromItsSlot) {
    struct Shape {
        const char* name;
        std::size_t pieces;
        std::size_t slots;
        std::size_t threads;
    };
    for (const Shape& shape : {Shape{"one thread", 50, 1, 1}, Shape{"two threads", 200, 4, 2},
                               Shape{"more threads than slots", 200, 2, 6},
                               Shape{"one piece", 1, 3, 4}, Shape{"no piece", 0, 3, 4}}) {
        std::vector<std::atomic<int>> made(shape.pieces);
        std::vector<std::size_t> slotHolds(shape.slots, ~std::size_t{0});
        std::vector<std::size_t> taken;
        MakeAndTakeInOrder(
            shape.pieces, shape.slots, shape.threads,
            [&](std::size_t piece, std::size_t slot) {
                ++made[piece];
                slotHolds[slot] = piece;
            },
            [&](std::size_t piece, std::size_t slot) {
                EXPECT_EQ(slotHolds[slot], piece) << shape.name;
                taken.push_back(piece);
            });
        std::vector<std::size_t> inOrder(shape.pieces);
        std::iota(inOrder.begin(), inOrder.end(), std::size_t{0});
        EXPECT_EQ(taken, inOrder) << shape.name;
        for (const auto& times : made) EXPECT_EQ(times, 1) << shape.name;
    }
}

// A failure to make or to take a piece ends the work, nothing waits for the pieces after it,
// and the failure reaches the caller.
TEST(MakeAndTakeInOrder, AFailureEndsTheWorkAndIsRethrown) {
    for (const bool inMake : {true, false}) {
        for (const std::size_t threads : {std::size_t{1}, std::size_t{3}}) {
            std::atomic<std::size_t> takenPieces{0};
            const auto fail = [](std::size_t piece) {
                if (piece == 7) throw std::runtime_error("piece 7");
            };
            EXPECT_THROW(MakeAndTakeInOrder(
                             100, 4, threads,
                             [&](std::size_t piece, std::size_t) {
                                 if (inMake) fail(piece);
                             },
                             [&](std::size_t piece, std::size_t) {
                                 if (!inMake) fail(piece);
                                 ++takenPieces;
                             }),
                         std::runtime_error);
            // Made side by side, piece 7 may fail before the pieces ahead of it are taken.
            if (inMake && threads > 1) {
                EXPECT_LE(takenPieces, 7u) << threads;
            } else {
                EXPECT_EQ(takenPieces, 7u) << (inMake ? "make" : "take") << ", " << threads;
            }
        }
    }
}

}  // namespace
}  // namespace tavisk
