// SPDX-License-Identifier: MIT
#include "core/text_place.h"

#include <algorithm>

namespace tavisk {

// Counts the layout's breaks before the offset for the line and measures the cells after the last
// one for the column; an offset past the end counts as the end.
TextPlace PlaceOf(std::u16string_view text, std::size_t offset, const LineLayout& layout) {
    const std::u16string_view before = text.substr(0, std::min(offset, text.size()));
    const std::u16string_view lineBreak = LineBreakText(layout.lineBreak);
    TextPlace place;
    std::size_t lineStart = 0;
    // A break that the offset cuts in two is not found, so a place between CR and LF stays on the
    // line they end.
    for (std::size_t at = before.find(lineBreak); at != before.npos;
         at = before.find(lineBreak, lineStart)) {
        ++place.line;
        lineStart = at + lineBreak.size();
    }
    place.column = 1 + CellsOfText(before.substr(lineStart), layout.cells);
    return place;
}

}  // namespace tavisk
