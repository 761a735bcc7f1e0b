#pragma once
// The order in which QuickSort's partition steps leave a range, worked out on integer ranks.
#include <cstdint>
#include <span>
#include <vector>

namespace tavisk {

// order[k] is the index into `ranks` of the element that the partition sort puts at place k.
// tp = -1 sorts ascending, +1 descending; equal ranks come out in the steps' own order.
std::vector<std::uint32_t> PartitionOrder(std::span<const std::uint32_t> ranks, std::int32_t tp);

}  // namespace tavisk
