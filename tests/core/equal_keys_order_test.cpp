// SPDX-License-Identifier: MIT
#include "core/equal_keys_order.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <numeric>
#include <vector>

#include "core/partition_order.h"
#include "tests/core/reference_quick_sort.h"

namespace tavisk {
namespace {

// The order of `size` lines of equal keys as the partition steps written down leave them.
std::vector<std::uint32_t> StepsOrder(std::size_t size) {
    std::vector<std::uint32_t> lines(size);
    std::iota(lines.begin(), lines.end(), 0u);
    std::vector<int> keys(size, 0);
    reference::QuickSort(lines, keys, 0, static_cast<std::int32_t>(size) - 1, -1,
                         [](int, int) { return 0; });
    return lines;
}

std::vector<std::uint32_t> OrderOf(const EqualKeysOrder& order) {
    std::vector<std::uint32_t> lines;
    for (std::size_t place = 0; place < order.Size(); ++place) {
        lines.push_back(static_cast<std::uint32_t>(order.LineAt(place)));
    }
    return lines;
}

TEST(EqualKeysOrder, IsTheOrderOfThePartitionStepsForEverySmallSize) {
    for (std::size_t size = 0; size <= 600; ++size) {
        ASSERT_EQ(OrderOf(EqualKeysOrder(size)), StepsOrder(size)) << "size " << size;
    }
}

// Sizes around powers of two, where the rounds end in every way, and large ones; against the
// order that EqualRanksOrder makes by the steps' swaps.
TEST(EqualKeysOrder, IsTheOrderOfTheStepsSwapsForLargeSizes) {
    for (const std::size_t size :
         {1023, 1024, 1025, 2047, 2048, 2049, 4097, 65535, 65537, 1000000, 1000001, 1 << 20}) {
        const EqualKeysOrder order(size);
        ASSERT_EQ(OrderOf(order), EqualRanksOrder(size)) << "size " << size;
    }
}

// Each round takes lines at equal distances, every other one of those the rounds before it
// left (a round that would take none is left out): the rounds hold every line before the
// middle once.
TEST(EqualKeysOrder, RoundsTakeEveryLineBeforeTheMiddleOnce) {
    for (const std::size_t size : {3, 4, 5, 6, 33, 100, 101, 4096, 4097}) {
        const EqualKeysOrder order(size);
        std::vector<int> taken(order.Middle(), 0);
        std::size_t stride = 1;
        for (const EqualKeysOrder::Round& round : order.RoundsBeforeMiddle()) {
            ASSERT_GT(round.count, 0u);
            EXPECT_GT(round.stride, stride) << "size " << size;
            EXPECT_EQ(round.stride & (round.stride - 1), 0u) << "size " << size;
            stride = round.stride;
            for (std::size_t k = 0; k < round.count; ++k) ++taken[round.first + k * round.stride];
        }
        EXPECT_EQ(std::vector<int>(order.Middle(), 1), taken) << "size " << size;
    }
}

TEST(EqualKeysOrder, PlacesAfterTheMiddleAlternateWithThoseBeforeIt) {
    struct Case {
        const char* name;
        std::size_t size;
        std::vector<std::uint32_t> order;
    };
    // The sizes the sort's own notes work through: four lines w x y z come out x y w z, five
    // lines v w x y z come out x v y w z.
    const Case cases[] = {
        {"one line", 1, {0}},
        {"two lines", 2, {0, 1}},
        {"four lines", 4, {1, 2, 0, 3}},
        {"five lines", 5, {2, 0, 3, 1, 4}},
        {"sixteen lines", 16, {7, 8, 1, 9, 3, 10, 5, 11, 0, 12, 4, 13, 2, 14, 6, 15}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const EqualKeysOrder order(c.size);
        EXPECT_EQ(OrderOf(order), c.order);
        for (std::size_t place = 1; place < c.size; ++place) {
            EXPECT_EQ(order.AfterMiddle(place), c.order[place] > order.Middle()) << place;
        }
    }
}

}  // namespace
}  // namespace tavisk
