// SPDX-License-Identifier: MIT
#include "core/cell_width.h"

#include <unicode/uchar.h>

#include "core/ansi.h"
#include "core/code_page_932.h"
#include "core/look_alikes.h"

namespace tavisk {

// Counts the grid cells of characters and texts, and turns a column in cells into a place in a
// line. ASCII is settled first, then the code page table; only the UTF-8 rule goes on, for inexact
// characters, to the look-alikes and ICU's East Asian width. The text walks step by code point, so
// a surrogate pair is counted once.
int CellsOf(char32_t c, CellRule rule) {
    if (c < 0x80) return 1;
    const CodePage932& table = CodePage932Table();
    if (rule == CellRule::Utf8) return Utf8CellsOf(table, c);
    return c <= 0xFFFF ? FormBytes(table.traits[c]) : 1;  // beyond U+FFFF: one "?"
}

int InexactUtf8CellsOf(char32_t c) {
    // A look-alike takes its counterpart's two, so that a file cuts the same in code page 932.
    if (c <= 0xFFFF && CodePageLookAlikeOf(static_cast<char16_t>(c)) != 0) return 2;
    const auto width = static_cast<UEastAsianWidth>(
        u_getIntPropertyValue(static_cast<UChar32>(c), UCHAR_EAST_ASIAN_WIDTH));
    return width == U_EA_WIDE || width == U_EA_FULLWIDTH ? 2 : 1;
}

std::int64_t CellsOfText(std::u16string_view text, CellRule rule) {
    if (rule == CellRule::CodePage932) return ByteLength(text);
    std::int64_t cells = 0;
    const char16_t* const end = text.data() + text.size();
    for (const char16_t* p = text.data(); p != end;) {
        int units = 1;
        cells += CellsOf(CodePointAt(p, end, units), rule);
        p += units;
    }
    return cells;
}

const char16_t* KeyStartInCells(const char16_t* p, const char16_t* lineEnd, std::int64_t skipped) {
    std::int64_t cells = 0;
    while (cells < skipped && p != lineEnd) {
        int units = 1;
        cells += CellsOf(CodePointAt(p, lineEnd, units), CellRule::Utf8);
        p += units;
    }
    // With skipped 3 and two-cell characters, cells goes 2, 4 and the key starts at the third
    // character. A line that ends exactly at the column gives lineEnd, not null.
    return cells < skipped ? nullptr : p;
}

}  // namespace tavisk
