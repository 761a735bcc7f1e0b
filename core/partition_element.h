// SPDX-License-Identifier: MIT
#pragma once
// The elements and ranges that the partition sort works on.
#include <cstdint>

namespace tavisk {

// An element: its rank in the upper half, its index in the lower, so that one integer
// comparison orders by rank and one move carries both.
using PartitionElement = std::uint64_t;

constexpr PartitionElement FloorOf(std::uint32_t rank) { return PartitionElement{rank} << 32; }
constexpr std::uint32_t RankOf(PartitionElement e) { return static_cast<std::uint32_t>(e >> 32); }

// A range sp..ep (inclusive, by place in the final order) still to sort. When `floorCount` is
// not zero, the range's smallest rank is known to be `floorRank`, held by exactly
// `floorCount` of its elements.
struct PartitionRange {
    std::int64_t sp;
    std::int64_t ep;
    std::uint32_t floorRank = 0;
    std::int64_t floorCount = 0;
};

}  // namespace tavisk
