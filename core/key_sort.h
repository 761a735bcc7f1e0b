#pragma once
// Sorting the line table by key, in the exact order of the partition steps of QuickSort.
#include <cstdint>

#include "core/line_table.h"

namespace tavisk {

// tp = -1 sorts ascending, +1 descending; sp..ep inclusive.
void QuickSort(LineTable& table, std::int32_t sp, std::int32_t ep, std::int32_t tp);
void SortAscending(LineTable& table);
void SortDescending(LineTable& table);

}  // namespace tavisk
