#include "core/key_filter.h"

namespace tavisk {
namespace {

bool IsKnownMode(int matchMode) { return matchMode >= MatchContains && matchMode <= MatchExact; }

// Exact comparison of UTF-16 code units, case and width as they are. An empty search text is
// found in every non-empty key; nothing is found in an empty key. A suffix match counts
// wherever else the search text occurs, and the lengths compared are those of the search text
// that is actually looked for.
bool KeyMatches(std::u16string_view key, std::u16string_view searchText, int matchMode) {
    if (key.empty()) return false;
    switch (matchMode) {
        case MatchContains:
            return key.find(searchText) != key.npos;
        case MatchPrefix:
            return key.starts_with(searchText);
        case MatchSuffix:
            return key.ends_with(searchText);
        case MatchExact:
            return key == searchText;
        default:
            return false;
    }
}

// Keeps the lines whose key matches (or does not), in their order, followed by the empty
// element that the join expects. A mode that is none of the four keeps every line, so that a
// mistyped mode never empties the document.
void KeepLines(LineTable& table, std::u16string_view searchText, int matchMode, bool keepMatching) {
    std::vector<std::u16string_view> kept;
    kept.reserve(table.Keys.size() + 1);
    for (std::size_t i = 0; i < table.Keys.size(); ++i) {
        if (!IsKnownMode(matchMode) ||
            KeyMatches(table.Keys[i], searchText, matchMode) == keepMatching) {
            kept.push_back(table.Lines[i]);
        }
    }
    kept.emplace_back();
    table.Lines = std::move(kept);
}

}  // namespace

void ExtractMatches(LineTable& table, std::u16string_view searchText, int matchMode) {
    KeepLines(table, searchText, matchMode, true);
}

void DeleteMatches(LineTable& table, std::u16string_view searchText, int matchMode) {
    KeepLines(table, searchText, matchMode, false);
}

}  // namespace tavisk
