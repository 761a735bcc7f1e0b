// SPDX-License-Identifier: MIT
#pragma once
// Keeping or deleting the lines of the table whose key matches a search text.
#include <string_view>

#include "core/line_table.h"

namespace tavisk {

// The match modes, numbered as the mode box's list: `None` where typed text leaves no entry
// chosen, which the window makes of the box's list index at its edge.
enum class MatchMode : int {
    None = -1,
    Contains = 0,  // 含む
    Prefix = 1,    // 前方一致
    Suffix = 2,    // 後方一致
    Exact = 3,     // 完全一致
};

// Every mode, `None` first, in the list's order.
inline constexpr MatchMode EveryMatchMode[] = {
    MatchMode::None, MatchMode::Contains, MatchMode::Prefix, MatchMode::Suffix, MatchMode::Exact};

// Whether the mode is one of the four: a value made by a cast from any other number keeps every
// line, as `None` does.
inline bool IsKnownMatchMode(MatchMode mode) {
    return mode >= MatchMode::Contains && mode <= MatchMode::Exact;
}

void ExtractMatches(LineTable& table, std::u16string_view searchText, MatchMode matchMode);
void DeleteMatches(LineTable& table, std::u16string_view searchText, MatchMode matchMode);

// Whether a filter keeps the line of this key: ExtractMatches (keepMatching) keeps the lines
// whose key matches, DeleteMatches the others. A mode that is none of the four keeps every
// line, so that a mistyped mode never empties the document.
bool FilterKeepsKey(std::u16string_view key, std::u16string_view searchText, MatchMode matchMode,
                    bool keepMatching);

}  // namespace tavisk
