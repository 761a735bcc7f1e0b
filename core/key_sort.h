// SPDX-License-Identifier: MIT
#pragma once
// Sorting the line table by key, in the exact order of the partition steps of QuickSort.
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "core/line_table.h"
#include "core/sort_order.h"

namespace tavisk {

// Sorts Lines and Keys sp..ep (inclusive) by key in `order`. Lines with equal keys come out in
// the order the partition steps leave them in. Ranges outside the keys change nothing.
void QuickSort(LineTable& table, std::int32_t sp, std::int32_t ep, SortOrder order);

// The procedure with its comparison result `tp` as it is called by number: -1 and +1 are the
// SortOrders. Any other tp but 0 moves the lines as the steps do when no comparison gives tp;
// tp = 0 (which would move equal keys left) changes nothing.
void QuickSort(LineTable& table, std::int32_t sp, std::int32_t ep, std::int32_t tp);

// QuickSort over every line, the trailing empty element of Lines left where it is.
void SortAscending(LineTable& table);
void SortDescending(LineTable& table);

// The order that SortAscending or SortDescending puts the lines of a table of BuildKeyTable
// over `text` in: for each place, the number of the line that it takes, the LineNumbers of
// that sort. The keys are held as their places in the text while they are ranked, where they
// fit (PlacedKeys), and let go before the order is worked out. With `lineOrder`, the lines
// sorted are the table's in that order (line k is the table's line lineOrder[k]), and they
// are numbered in it.
std::vector<std::uint32_t> SortedLineNumbers(LineTable&& keys, std::u16string_view text,
                                             SortOrder order,
                                             std::span<const std::uint32_t> lineOrder = {});

}  // namespace tavisk
