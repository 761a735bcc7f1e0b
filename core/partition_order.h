#pragma once
// The order in which QuickSort's partition steps leave a range, worked out on integer ranks.
#include <cstdint>
#include <span>
#include <vector>

namespace tavisk {

// When the partition steps may take the way that avoids scanning a range (sparse_range.h).
struct PartitionTuning {
    std::int64_t sparseFrom = 4096;  // for ranges of at least this many elements (3 or more)
    std::int64_t lopsided = 32;      // whose small part holds under 1/lopsided of the range
};

// order[k] is the index into `ranks` of the element that the partition sort puts at place k.
// tp = -1 sorts ascending, +1 descending; equal ranks come out in the steps' own order.
std::vector<std::uint32_t> PartitionOrder(std::span<const std::uint32_t> ranks, std::int32_t tp,
                                          const PartitionTuning& tuning = {});

}  // namespace tavisk
