// SPDX-License-Identifier: MIT
#pragma once
// The byte column that a column caption names.
#include <cstdint>
#include <string_view>

namespace tavisk {

// The caption holds ASCII digits, optionally between spaces; any other caption ("", "0", "-3",
// "+3", "2.5", "abc") names column 1. A number beyond the 32-bit range stands for the largest
// column, which lies beyond every line just as the number does.
std::int32_t ColumnOfCaption(std::u16string_view caption);

}  // namespace tavisk
