// SPDX-License-Identifier: MIT
#include "core/fresh_memory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <numeric>
#include <vector>

namespace tavisk {
namespace {

// Faulting in memory gives it its pages and nothing else: what a buffer holds, in the pages
// at the range's ends that it shares with other memory and inside, stays as it was, for ranges
// that begin and end inside pages, that are smaller than a page, or empty.
TEST(FreshMemory, FaultingInLeavesWhatTheMemoryHolds) {
    struct Case {
        const char* name;
        std::size_t from;
        std::size_t bytes;
    };
    constexpr std::size_t Size = 3 << 20;
    const Case cases[] = {
        {"a range inside pages at both ends", 100, Size - 300},
        {"less than a page", 5000, 1000},
        {"nothing", 7, 0},
        {"the whole buffer", 0, Size},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::uint8_t> buffer(Size);
        std::iota(buffer.begin(), buffer.end(), std::uint8_t{1});
        const std::vector<std::uint8_t> before = buffer;
        FaultIn(buffer.data() + c.from, c.bytes);
        EXPECT_EQ(buffer, before);
    }
}

// Memory reserved and not yet written takes its pages, and is then written as any other.
TEST(FreshMemory, ReservedMemoryFaultedInIsWrittenAsAnyOther) {
    std::vector<std::uint32_t> values;
    values.reserve(1 << 20);
    AdviseLargePagesForReserve(values);
    FaultIn(values.data(), values.capacity() * sizeof(std::uint32_t));
    values.resize(values.capacity(), 7);
    EXPECT_EQ(std::count(values.begin(), values.end(), 7u),
              static_cast<std::ptrdiff_t>(values.size()));
}

}  // namespace
}  // namespace tavisk
