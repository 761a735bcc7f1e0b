// Work split over threads: all parts run, or, when the threads cannot all be started, none.
#include "core/worker_threads.h"

#include <gtest/gtest.h>

#include <atomic>
#include <latch>
#include <new>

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

}  // namespace
}  // namespace tavisk
