// SPDX-License-Identifier: MIT
#pragma once
// Keeping or deleting the lines of the table whose key matches a search text.
#include <string_view>

#include "core/line_table.h"

namespace tavisk {

// The match modes, as the list index of the mode box: -1 when typed text leaves none chosen.
// The index is carried as it is, so a value that is none of these can arrive too.
enum MatchMode : int {
    MatchNone = -1,
    MatchContains = 0,  // 含む
    MatchPrefix = 1,    // 前方一致
    MatchSuffix = 2,    // 後方一致
    MatchExact = 3,     // 完全一致
};

inline bool IsKnownMatchMode(MatchMode mode) { return mode >= MatchContains && mode <= MatchExact; }

void ExtractMatches(LineTable& table, std::u16string_view searchText, MatchMode matchMode);
void DeleteMatches(LineTable& table, std::u16string_view searchText, MatchMode matchMode);

// Whether a filter keeps the line of this key: ExtractMatches (keepMatching) keeps the lines
// whose key matches, DeleteMatches the others. A mode that is none of the four keeps every
// line, so that a mistyped mode never empties the document.
bool FilterKeepsKey(std::u16string_view key, std::u16string_view searchText, MatchMode matchMode,
                    bool keepMatching);

}  // namespace tavisk
