// SPDX-License-Identifier: MIT
#pragma once
// The direction of a sort.
#include <cstdint>

namespace tavisk {

// Each value is the comparison result that moves a key to the left of the pivot in a
// partition step: -1 (it sorts before the pivot) gives ascending order, +1 descending.
enum class SortOrder : std::int32_t { Ascending = -1, Descending = 1 };

}  // namespace tavisk
