// SPDX-License-Identifier: MIT
#include "core/key_filter.h"

#include <bit>

#include "core/eight_units.h"
#include "core/line_table_fields.h"

namespace tavisk {
namespace {

// Whether `text` occurs in `key`. The first and the last code unit of `text` are compared at
// eight places at once, and only where both agree is the whole compared: in a long document a
// plain search would stop at each place that shares the first unit.
bool Occurs(std::u16string_view text, std::u16string_view key) {
    if (text.empty()) return true;
    if (text.size() > key.size()) return false;
    const std::size_t places = key.size() - text.size() + 1;
    const char16_t first = text.front();
    const char16_t last = text.back();
    const char16_t* const firsts = key.data();
    const char16_t* const lasts = key.data() + text.size() - 1;
    const auto matchesAt = [&](std::size_t place) {
        return firsts[place] == first && lasts[place] == last &&
               key.substr(place, text.size()) == text;
    };
    std::size_t place = 0;
    for (; place + 8 <= places; place += 8) {
        unsigned candidates =
            EightUnits::Equal(firsts + place, first) & EightUnits::Equal(lasts + place, last);
        for (; candidates != 0; candidates &= candidates - 1) {
            if (matchesAt(place + static_cast<std::size_t>(std::countr_zero(candidates)))) {
                return true;
            }
        }
    }
    for (; place < places; ++place) {
        if (matchesAt(place)) return true;
    }
    return false;
}

// Exact comparison of UTF-16 code units, case and width as they are. An empty search text is
// found in every non-empty key; nothing is found in an empty key. A suffix match counts
// wherever else the search text occurs, and the lengths compared are those of the search text
// that is actually looked for.
bool KeyMatches(std::u16string_view key, std::u16string_view searchText, MatchMode matchMode) {
    if (key.empty()) return false;
    switch (matchMode) {
        case MatchMode::Contains:
            return Occurs(searchText, key);
        case MatchMode::Prefix:
            return key.starts_with(searchText);
        case MatchMode::Suffix:
            return key.ends_with(searchText);
        case MatchMode::Exact:
            return key == searchText;
        default:
            return false;
    }
}

// Keeps the lines that FilterKeepsKey keeps, in their order, followed by the empty element
// that the join expects. The kept lines move up in place: no line is written before it has
// been read.
void KeepLines(LineTable& table, std::u16string_view searchText, MatchMode matchMode,
               bool keepMatching) {
    std::vector<std::u16string_view>& lines = FieldsOf(table).Lines;
    std::vector<std::uint32_t>& numbers = FieldsOf(table).LineNumbers;
    std::size_t kept = 0;
    std::u16string scratch;
    for (std::size_t i = 0; i < FieldsOf(table).Keys.size(); ++i) {
        if (FilterKeepsKey(KeyOf(table, i, scratch), searchText, matchMode, keepMatching)) {
            if (!numbers.empty()) numbers[kept] = numbers[i];
            lines[kept++] = lines[i];
        }
    }
    lines.resize(kept);
    lines.emplace_back();
    if (!numbers.empty()) numbers.resize(kept);
}

}  // namespace

void ExtractMatches(LineTable& table, std::u16string_view searchText, MatchMode matchMode) {
    KeepLines(table, searchText, matchMode, true);
}

void DeleteMatches(LineTable& table, std::u16string_view searchText, MatchMode matchMode) {
    KeepLines(table, searchText, matchMode, false);
}

bool FilterKeepsKey(std::u16string_view key, std::u16string_view searchText, MatchMode matchMode,
                    bool keepMatching) {
    return !IsKnownMatchMode(matchMode) || KeyMatches(key, searchText, matchMode) == keepMatching;
}

}  // namespace tavisk
