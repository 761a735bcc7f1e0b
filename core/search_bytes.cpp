// SPDX-License-Identifier: MIT
#include "core/search_bytes.h"

#include <algorithm>
#include <unordered_map>

#include "core/code_page_932.h"

namespace tavisk {
namespace {

// A longer piece hardly finds fewer lines, and each unit of it is compared at every hit.
constexpr std::size_t LongestPiece = 16;

using Forms = std::unordered_map<char16_t, std::vector<std::string>>;

// The byte strings that decode to each unit of `text`, read from the whole table: every pair
// that is read as a character, and every byte read on its own.
Forms FormsOfUnits(std::u16string_view text) {
    const CodePage932& table = CodePage932Table();
    Forms forms;
    for (const char16_t unit : text) forms.try_emplace(unit);
    const auto add = [&](char16_t unit, std::string bytes) {
        const auto found = forms.find(unit);
        if (found != forms.end()) found->second.push_back(std::move(bytes));
    };
    for (unsigned b0 = 0; b0 <= 0xFF; ++b0) {
        // A lookup with 0 as the next byte completes no pair: what the byte gives on its own.
        add(DecodedUnit(table.decoded[b0 << 8]), std::string(1, static_cast<char>(b0)));
        for (unsigned b1 = 0; b1 <= 0xFF; ++b1) {
            const std::uint32_t pair = table.decoded[b0 << 8 | b1];
            if (DecodedBytes(pair) == 2) {
                add(DecodedUnit(pair), std::string{static_cast<char>(b0), static_cast<char>(b1)});
            }
        }
    }
    return forms;
}

std::size_t Shortest(const std::vector<std::string>& forms) {
    std::size_t shortest = 2;
    for (const std::string& form : forms) shortest = std::min(shortest, form.size());
    return shortest;
}

std::size_t Longest(const std::vector<std::string>& forms) {
    std::size_t longest = 0;
    for (const std::string& form : forms) longest = std::max(longest, form.size());
    return longest;
}

struct Piece {
    std::size_t first = 0;
    std::size_t end = 0;
};

// The run of at most LongestPiece units, of at most MaxSearchPatterns forms, whose shortest
// form is the longest; of two such runs the one with fewer forms.
Piece ChoosePiece(std::u16string_view text, const Forms& forms) {
    Piece best;
    std::size_t bestBytes = 0;
    std::size_t bestCount = 0;
    for (std::size_t first = 0; first < text.size(); ++first) {
        std::size_t count = 1;
        std::size_t bytes = 0;
        for (std::size_t end = first + 1; end <= std::min(text.size(), first + LongestPiece);
             ++end) {
            const std::vector<std::string>& unitForms = forms.at(text[end - 1]);
            count *= unitForms.size();
            // A single unit is a piece however many forms it has.
            if (count > MaxSearchPatterns && end > first + 1) break;
            bytes += Shortest(unitForms);
            if (bytes > bestBytes || (bytes == bestBytes && count < bestCount)) {
                best = {first, end};
                bestBytes = bytes;
                bestCount = count;
            }
        }
    }
    return best;
}

}  // namespace

bool PieceMayStandAt(const SearchBytes& search, MatchMode mode, std::size_t before,
                     std::size_t after) {
    const bool startsKey = before >= search.beforeMin && before <= search.beforeMax;
    const bool endsKey = after >= search.afterMin && after <= search.afterMax;
    switch (mode) {
        case MatchMode::Prefix:
            return startsKey && after >= search.afterMin;
        case MatchMode::Suffix:
            return endsKey && before >= search.beforeMin;
        case MatchMode::Exact:
            return startsKey && endsKey;
        default:
            return before >= search.beforeMin && after >= search.afterMin;
    }
}

SearchBytes SearchBytesFor(std::u16string_view searchText) {
    SearchBytes search;
    if (searchText.empty()) return search;
    const Forms forms = FormsOfUnits(searchText);
    for (const auto& [unit, unitForms] : forms) {
        if (unitForms.empty()) {
            search.possible = false;
            return search;
        }
    }
    const Piece piece = ChoosePiece(searchText, forms);
    search.patterns = {std::string()};
    for (std::size_t i = piece.first; i < piece.end; ++i) {
        std::vector<std::string> longer;
        for (const std::string& start : search.patterns) {
            for (const std::string& form : forms.at(searchText[i])) longer.push_back(start + form);
        }
        search.patterns = std::move(longer);
    }
    const CodePage932& table = CodePage932Table();
    search.readWhereFound =
        piece.first == 0 && piece.end == searchText.size() &&
        std::all_of(searchText.begin(), searchText.end(), [&](char16_t unit) {
            const std::vector<std::string>& unitForms = forms.at(unit);
            return unitForms.size() == 1 &&
                   (unitForms[0].size() == 2 ||
                    table.leadLength[static_cast<unsigned char>(unitForms[0][0])] == 1);
        });
    for (std::size_t i = 0; i < searchText.size(); ++i) {
        if (i >= piece.first && i < piece.end) continue;
        const std::vector<std::string>& unitForms = forms.at(searchText[i]);
        std::size_t& fewest = i < piece.first ? search.beforeMin : search.afterMin;
        std::size_t& most = i < piece.first ? search.beforeMax : search.afterMax;
        fewest += Shortest(unitForms);
        most += Longest(unitForms);
    }
    return search;
}

}  // namespace tavisk
