// SPDX-License-Identifier: MIT
#pragma once
// The cells of the text grid that a character takes. A line's columns are counted in these
// cells, on screen and for a key alike: in a code page 932 document a cell is a byte of the
// character's code page 932 form, and a UTF-8 document is laid on the same grid, so that the
// same text looks and cuts the same in either encoding.
#include <cstdint>
#include <string_view>

#include "core/code_page_932.h"

namespace tavisk {

enum class CellRule : std::uint8_t {
    // The bytes of the character's code page 932 form: 1 or 2, and 1 for the "?" that a
    // character without a form is written as.
    CodePage932,
    // The bytes of its code page 932 form where code page 932 holds it exactly; 2 for the seven
    // look-alikes that code page 932 holds as their counterparts (look_alikes.h); otherwise 2
    // for an East Asian Wide or Fullwidth character and 1 for any other. Every document that is
    // not code page 932 is counted so.
    Utf8,
};

// The cells of the code point c (a whole character: a surrogate pair is one code point; a
// lone surrogate, a byte escape among them, is a character of its own).
int CellsOf(char32_t c, CellRule rule);

// The cells by the UTF-8 rule of a character that code page 932 does not hold exactly.
int InexactUtf8CellsOf(char32_t c);

// CellsOf(c, CellRule::Utf8) with the code page's table at hand: most characters are told by
// its traits alone, here, for the readers that count a line's cells character by character.
inline int Utf8CellsOf(const CodePage932& table, char32_t c) {
    if (c < 0x80) return 1;
    if (c <= 0xFFFF) {
        const std::uint8_t traits = table.traits[c];
        if ((traits & TraitInexact) == 0) return FormBytes(traits);
    }
    return InexactUtf8CellsOf(c);
}

// The code point that begins at p (before `end`): a surrogate pair is one, and takes two units.
inline char32_t CodePointAt(const char16_t* p, const char16_t* end, int& units) {
    if (p[0] >= 0xD800 && p[0] <= 0xDBFF && end - p >= 2 && p[1] >= 0xDC00 && p[1] <= 0xDFFF) {
        units = 2;
        return 0x10000 + ((char32_t{p[0]} - 0xD800) << 10) + (p[1] - 0xDC00);
    }
    units = 1;
    return p[0];
}

// The cells of a text: under the code page 932 rule the bytes of its code page 932 form
// (ByteLength), under the UTF-8 rule the sum of its characters' cells.
std::int64_t CellsOfText(std::u16string_view text, CellRule rule);

// Where the key of a line begins in cells of the UTF-8 rule: at the first character that
// starts at `skipped` cells or later, so that a column inside a two-cell character starts the
// key at the character after it. Null when the line ends before the column.
const char16_t* KeyStartInCells(const char16_t* p, const char16_t* lineEnd, std::int64_t skipped);

}  // namespace tavisk
