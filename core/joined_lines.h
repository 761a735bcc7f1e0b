// SPDX-License-Identifier: MIT
#pragma once
// The lines that a line command's join gives, where they lie: what the text box takes a
// command's result as, without the rest of the line table.
#include <cstdint>
#include <string_view>
#include <vector>

namespace tavisk {

// The lines of the text that the join gives, in their order: in that text each is followed by
// the table's break, except the last when `lastHasBreak` is false. For a caller that puts the
// text together from the lines where they lie, rather than from a joined copy.
struct JoinedLines {
    std::vector<std::u16string_view> lines;
    bool lastHasBreak = true;
    std::vector<std::uint32_t> lineNumbers;  // the table's LineNumbers
};

}  // namespace tavisk
