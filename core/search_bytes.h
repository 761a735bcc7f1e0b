// SPDX-License-Identifier: MIT
#pragma once
// What the bytes of a key must hold for the key to hold a search text: the code page 932 forms
// of a piece of the search text. A filter finds them with a byte search, a prefilter, and
// decodes only the keys of the lines where one stands, instead of every key.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "core/key_filter.h"

namespace tavisk {

struct SearchBytes {
    // Whether any bytes decode to the search text: false when one of its code units is read
    // from no byte or pair of bytes at all (no key can hold it then).
    bool possible = true;
    // Every byte string that decodes to the piece, character by character: each unit can be
    // read from several, its duplicate codes, a pair or a byte on its own (a lone lead byte
    // before a byte that does not complete it, or the last byte of a key). Any key that holds
    // the search text holds one of them where the piece begins. Empty for an empty search text.
    std::vector<std::string> patterns;
    // The piece is the whole search text, and each of its units has one form: a pair, or a byte
    // that begins no pair. Where the one pattern begins a character, the text is read there.
    bool readWhereFound = false;
    // The fewest and most bytes that the search text takes before the piece, and after it.
    std::size_t beforeMin = 0;
    std::size_t beforeMax = 0;
    std::size_t afterMin = 0;
    std::size_t afterMax = 0;
};

// Whether the search text may stand in a key under the mode (one of the four) with its piece
// found `before` bytes after the key's start and `after` bytes before its end: a prefix piece
// must leave room for the text before it and no more, a suffix piece likewise after it.
bool PieceMayStandAt(const SearchBytes& search, MatchMode mode, std::size_t before,
                     std::size_t after);

// The piece is the run of the search text whose forms are the longest, of at most
// MaxSearchPatterns byte strings: the whole text unless duplicate codes multiply its forms.
inline constexpr std::size_t MaxSearchPatterns = 8;
SearchBytes SearchBytesFor(std::u16string_view searchText);

}  // namespace tavisk
