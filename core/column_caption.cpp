// SPDX-License-Identifier: MIT
#include "core/column_caption.h"

#include <algorithm>
#include <limits>

namespace tavisk {

// Trims the spaces at both ends, then reads the rest digit by digit, settling for column 1 at the
// first other character.
std::int32_t ColumnOfCaption(std::u16string_view caption) {
    const auto notSpace = [](char16_t c) { return c != u' '; };
    const auto first = std::find_if(caption.begin(), caption.end(), notSpace);
    const auto last = std::find_if(caption.rbegin(), caption.rend(), notSpace).base();
    if (first >= last) return 1;
    std::int64_t column = 0;
    for (auto it = first; it != last; ++it) {
        if (*it < u'0' || *it > u'9') return 1;
        // Clamped at each digit, so a caption of any length stays within 64 bits: at most
        // 2147483647 * 10 + 9.
        column = std::min<std::int64_t>(column * 10 + (*it - u'0'),
                                        std::numeric_limits<std::int32_t>::max());
    }
    return column >= 1 ? static_cast<std::int32_t>(column) : 1;
}

}  // namespace tavisk
