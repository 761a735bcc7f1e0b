// SPDX-License-Identifier: MIT
#include "core/text_place.h"

#include <gtest/gtest.h>

namespace tavisk {
namespace {

// Runs each text and offset through PlaceOf and compares line and column. Both count from 1, and
// the column counts display cells, not UTF-16 units: in the second line of "あい\r\nかき" offset 5 is
// the second character, and the two-cell か before it makes the column 3.
TEST(TextPlace, TellsTheLineAndTheColumnInTheLayoutsCells) {
    const LineLayout crLf{LineBreak::CrLf, CellRule::CodePage932};
    const LineLayout lfCells{LineBreak::Lf, CellRule::Utf8};
    const struct {
        const char* name;
        std::u16string text;
        // Counted in UTF-16 units from the start of the whole text, breaks included; 9 in a text
        // of 2 units must give the end.
        std::size_t offset;
        LineLayout layout;
        TextPlace place;
    } cases[] = {
        {"the start", u"abc", 0, crLf, {1, 1}},
        {"in the first line", u"abc", 2, crLf, {1, 3}},
        {"after a break", u"ab\r\ncd", 5, crLf, {2, 2}},
        {"a lone LF is no break in a CR LF text", u"a\nb\r\nc", 2, crLf, {1, 3}},
        {"full-width characters take two cells", u"あい\r\nかき", 5, crLf, {2, 3}},
        {"a look-alike takes two cells outside code page 932", u"−x", 1, lfCells, {1, 3}},
        {"LF breaks an LF text", u"a\nb\nc", 4, lfCells, {3, 1}},
        {"beyond the end is the end", u"ab", 9, crLf, {1, 3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TextPlace place = PlaceOf(c.text, c.offset, c.layout);
        EXPECT_EQ(place.line, c.place.line);
        EXPECT_EQ(place.column, c.place.column);
    }
}

}  // namespace
}  // namespace tavisk
