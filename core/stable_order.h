// SPDX-License-Identifier: MIT
#pragma once
// Orders of ranks in which equal ranks keep their input order, for a stable or unique sort.
#include <cstdint>
#include <span>
#include <vector>

#include "core/sort_order.h"

namespace tavisk {

// order[k] is the index of the element at place k: ascending or descending by rank, and in
// input order among equal ranks, in either direction.
std::vector<std::uint32_t> StableOrder(std::span<const std::uint32_t> ranks, SortOrder direction);

// Of each run of equal ranks in `order`, its first element only.
std::vector<std::uint32_t> FirstOfEqualRanks(const std::vector<std::uint32_t>& order,
                                             std::span<const std::uint32_t> ranks);

}  // namespace tavisk
