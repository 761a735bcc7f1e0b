// SPDX-License-Identifier: MIT
#pragma once
// The order in which QuickSort's partition steps leave a range, worked out on integer ranks.
#include <cstdint>
#include <span>
#include <vector>

#include "core/sort_order.h"

namespace tavisk {

// How the work is done; the order never depends on it.
struct PartitionTuning {
    // When the steps may take the way that avoids scanning a range (sparse_range.h): for
    // ranges of at least sparseFrom elements (3 or more) whose small part holds under
    // 1/lopsided of the range.
    std::int64_t sparseFrom = 4096;
    std::int64_t lopsided = 32;
    // Threads (0: as many as pay) and the smallest range one hands to another.
    std::size_t threads = 0;
    std::int64_t shareFrom = 20000;
    // Ranks that are all different, n of them from some r to r + n - 1 (as RankKeys gives a
    // table of different keys), are put straight in their order from this many on.
    std::int64_t distinctFrom = 2;
    // Ranks that are all equal (as a column beyond every line gives) are put straight in the
    // steps' order from this many on.
    std::int64_t equalFrom = 2;
};

// order[k] is the index into `ranks` of the element that the partition sort puts at place k.
// Equal ranks come out in the steps' own order.
std::vector<std::uint32_t> PartitionOrder(std::span<const std::uint32_t> ranks, SortOrder order,
                                          const PartitionTuning& tuning = {});

// The same, letting go of the ranks as soon as they are no longer read, before the order is
// made: a table of many lines then never holds ranks, elements and order at once.
std::vector<std::uint32_t> PartitionOrder(std::vector<std::uint32_t>&& ranks, SortOrder order,
                                          const PartitionTuning& tuning = {});

// The order of ranks that are all different and fill some r..r + size - 1, as RankKeys gives
// keys that all differ: each element at its rank's place, the one order of them, stable too.
// Empty when two ranks are equal or they fill no such run. `threads` as PartitionTuning's.
std::vector<std::uint32_t> DistinctRanksOrder(std::span<const std::uint32_t> ranks, SortOrder order,
                                              std::size_t threads = 0);

// The order that PartitionOrder gives `size` equal ranks, in either direction, made without
// them: the order of a sort whose keys are all empty.
std::vector<std::uint32_t> EqualRanksOrder(std::size_t size);

}  // namespace tavisk
