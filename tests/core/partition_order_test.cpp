// SPDX-License-Identifier: MIT
#include "core/partition_order.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <numeric>
#include <random>
#include <vector>

#include "tests/core/reference_quick_sort.h"

namespace tavisk {
namespace {

std::vector<std::uint32_t> ReferenceOrder(std::vector<std::uint32_t> ranks, SortOrder sortOrder) {
    const auto tp = static_cast<std::int32_t>(sortOrder);
    std::vector<std::uint32_t> order(ranks.size());
    std::iota(order.begin(), order.end(), 0u);
    const auto compare = [](std::uint32_t key, std::uint32_t pivot) {
        return static_cast<int>(key > pivot) - static_cast<int>(key < pivot);
    };
    reference::QuickSort(order, ranks, 0, static_cast<std::int32_t>(ranks.size()) - 1, tp, compare);
    return order;
}

// Rank sequences that lead the partition steps into their hard shapes: runs of equal ranks,
// sorted and reversed runs, and two sorted halves one after the other; the last two shapes
// hold every rank from 1 to size once, as the ranks of different keys do.
constexpr int Shapes = 14;
std::vector<std::uint32_t> Shaped(int shape, std::size_t size, std::mt19937& random) {
    std::vector<std::uint32_t> ranks(size);
    if (shape >= 12) {
        std::iota(ranks.begin(), ranks.end(), 1u);
        std::shuffle(ranks.begin(), ranks.end(), random);
        const auto half = ranks.begin() + static_cast<std::ptrdiff_t>(size / 2);
        if (shape == 13) {
            std::sort(ranks.begin(), half);
            std::sort(half, ranks.end());
        }
        return ranks;
    }
    const std::uint32_t distinct = 1u + random() % (shape % 2 == 0 ? 4u : 100000u);
    for (auto& r : ranks) r = static_cast<std::uint32_t>(random() % distinct);
    const auto half = ranks.begin() + static_cast<std::ptrdiff_t>(size / 2);
    switch (shape / 2) {
        case 0:  // random
            break;
        case 1:
            std::sort(ranks.begin(), ranks.end());
            break;
        case 2:
            std::sort(ranks.rbegin(), ranks.rend());
            break;
        case 3:
            std::sort(ranks.begin(), half);
            std::sort(half, ranks.end());
            break;
        case 4:
            std::sort(ranks.rbegin(), ranks.rend() - (half - ranks.begin()));
            std::sort(ranks.rend() - (half - ranks.begin()), ranks.rend());
            break;
        default:  // sorted with a few elements out of place
            std::sort(ranks.begin(), ranks.end());
            for (int k = 0; k < 3 && size > 1; ++k) {
                std::swap(ranks[random() % size], ranks[random() % size]);
            }
            break;
    }
    return ranks;
}

TEST(PartitionOrder, MatchesTheStepsOnShapedRanks) {
    std::mt19937 random(7);
    const std::size_t sizes[] = {0, 1, 2, 3, 4, 5, 7, 16, 33, 100, 257, 1000, 3000};
    for (const std::size_t size : sizes) {
        for (int shape = 0; shape < Shapes; ++shape) {
            const std::vector<std::uint32_t> ranks = Shaped(shape, size, random);
            for (const SortOrder sortOrder : {SortOrder::Ascending, SortOrder::Descending}) {
                const std::vector<std::uint32_t> expected = ReferenceOrder(ranks, sortOrder);
                const auto tp = static_cast<std::int32_t>(sortOrder);
                ASSERT_EQ(PartitionOrder(ranks, sortOrder), expected)
                    << "size " << size << " shape " << shape << " tp " << tp;
                // The way around lopsided partitions taken as often as it can be, and ranges
                // handed between threads, also where every rank differs or all are equal.
                constexpr std::int64_t Never = std::numeric_limits<std::int64_t>::max();
                for (const PartitionTuning tuning :
                     {PartitionTuning{3, 2}, PartitionTuning{5, 8},
                      PartitionTuning{3, 2, 0, 20000, Never, Never},
                      PartitionTuning{5, 8, 0, 20000, Never, Never}}) {
                    ASSERT_EQ(PartitionOrder(ranks, sortOrder, tuning), expected)
                        << "size " << size << " shape " << shape << " tp " << tp << " sparse from "
                        << tuning.sparseFrom;
                }
            }
        }
    }
}

// Ranks from 1 to their number are placed by parts side by side, each writing its own run of
// places; where one of them stands twice (and another not at all), among the first, the middle
// or the last places, that is told, and the steps order them.
TEST(PartitionOrder, RanksThatFillTheirRangePlacedByPartsGiveTheStepsOrder) {
    constexpr std::uint32_t Size = 3001;
    struct Case {
        const char* name;
        std::uint32_t twice;    // 0: none
        std::uint32_t missing;  // in its place
    };
    const Case cases[] = {
        {"every rank once", 0, 0},
        {"a rank twice among the first places", 2, 3},
        {"a rank twice among the middle places", Size / 2, Size / 2 + 1},
        {"a rank twice among the last places", Size - 1, Size - 2},
    };
    std::mt19937 random(19);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::uint32_t> ranks(Size);
        std::iota(ranks.begin(), ranks.end(), 1u);
        if (c.twice != 0) ranks[c.missing - 1] = c.twice;
        std::shuffle(ranks.begin(), ranks.end(), random);
        for (const SortOrder sortOrder : {SortOrder::Ascending, SortOrder::Descending}) {
            const std::vector<std::uint32_t> expected = ReferenceOrder(ranks, sortOrder);
            for (const std::size_t threads : {1, 2, 3}) {
                PartitionTuning tuning;
                tuning.threads = threads;
                EXPECT_EQ(PartitionOrder(ranks, sortOrder, tuning), expected)
                    << threads << " threads, tp " << static_cast<int>(sortOrder);
            }
        }
    }
}

// Ranks that all differ and fill their range have one order, a stable sort's; ranks with one
// twice, or with a gap, have none of that kind, and no part of the order is made of them.
TEST(DistinctRanksOrder, IsTheStableOrderOrEmpty) {
    constexpr std::uint32_t Size = 3001;
    struct Case {
        const char* name;
        std::vector<std::uint32_t> ranks;
        bool distinct;
    };
    std::vector<std::uint32_t> shuffled(Size);
    std::iota(shuffled.begin(), shuffled.end(), 7u);
    std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(25));
    std::vector<std::uint32_t> twice = shuffled;
    twice[Size / 2] = twice[Size / 2 + 1];
    std::vector<std::uint32_t> gap = shuffled;
    *std::max_element(gap.begin(), gap.end()) += 1;
    const Case cases[] = {
        {"every rank once from 7 on", shuffled, true},
        {"one rank", {4}, true},
        {"no ranks", {}, false},
        {"a rank twice and one missing", twice, false},
        {"a gap before the highest", gap, false},
        {"two equal ranks", {3, 3}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const SortOrder sortOrder : {SortOrder::Ascending, SortOrder::Descending}) {
            std::vector<std::uint32_t> expected;
            if (c.distinct) {
                expected.resize(c.ranks.size());
                std::iota(expected.begin(), expected.end(), 0u);
                std::stable_sort(expected.begin(), expected.end(), [&](auto a, auto b) {
                    return sortOrder == SortOrder::Ascending ? c.ranks[a] < c.ranks[b]
                                                             : c.ranks[b] < c.ranks[a];
                });
            }
            for (const std::size_t threads : {1, 3}) {
                EXPECT_EQ(DistinctRanksOrder(c.ranks, sortOrder, threads), expected)
                    << threads << " threads, tp " << static_cast<int>(sortOrder);
            }
        }
    }
}

// Equal ranks are put in the steps' order directly; the steps themselves, run on ranges handed
// between threads, agree.
TEST(PartitionOrder, AllEqualRanksGiveTheStepsOrder) {
    constexpr std::int64_t Never = std::numeric_limits<std::int64_t>::max();
    for (const std::size_t size : {1, 2, 3, 4, 5, 8, 63, 64, 1000, 4097, 20001}) {
        const std::vector<std::uint32_t> ranks(size, 7);
        for (const SortOrder sortOrder : {SortOrder::Ascending, SortOrder::Descending}) {
            const std::vector<std::uint32_t> expected = ReferenceOrder(ranks, sortOrder);
            const auto tp = static_cast<std::int32_t>(sortOrder);
            ASSERT_EQ(PartitionOrder(ranks, sortOrder), expected)
                << "size " << size << " tp " << tp;
            ASSERT_EQ(PartitionOrder(ranks, sortOrder, {3, 2, 2, 1000, 2, Never}), expected)
                << "size " << size << " tp " << tp << ", by the steps";
        }
    }
}

TEST(PartitionOrder, AllEqualRanksLeaveTheStepsOrderQuickly) {
    const std::vector<std::uint32_t> ranks(1000000, 5);
    const std::vector<std::uint32_t> order = PartitionOrder(ranks, SortOrder::Descending);
    ASSERT_EQ(order.size(), ranks.size());
    // The first pivot is the middle element, which goes first.
    EXPECT_EQ(order[0], 499999u);
}

}  // namespace
}  // namespace tavisk
