// SPDX-License-Identifier: MIT
#include "core/cell_width.h"

#include <gtest/gtest.h>

namespace tavisk {
namespace {

struct CellCase {
    const char* name;
    char32_t c;
    int codePage932Cells;
    int utf8Cells;
};

class CellWidth : public testing::TestWithParam<CellCase> {};

TEST_P(CellWidth, CountsTheCellsOfEachRule) {
    const CellCase& row = GetParam();
    EXPECT_EQ(CellsOf(row.c, CellRule::CodePage932), row.codePage932Cells);
    EXPECT_EQ(CellsOf(row.c, CellRule::Utf8), row.utf8Cells);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, CellWidth,
    testing::Values(CellCase{"Ascii", U'a', 1, 1}, CellCase{"HalfWidthKana", U'ｱ', 1, 1},
                    CellCase{"Hiragana", U'あ', 2, 2}, CellCase{"Kanji", U'漢', 2, 2},
                    CellCase{"ByteEscape", 0xDC85, 1, 1},
                    // Characters that code page 932 does not hold: one "?" there, their East
                    // Asian width in UTF-8.
                    CellCase{"HangulIsWide", U'한', 1, 2}, CellCase{"EmojiIsWide", U'😀', 1, 2},
                    CellCase{"AccentedLatinIsNarrow", U'é', 1, 1},
                    // Best fit: written as another character, so UTF-8 takes its width.
                    CellCase{"YenSignBestFitIsNarrow", U'¥', 1, 1},
                    // The seven look-alikes take their code page counterpart's two cells in
                    // every encoding, so that a file cuts the same in UTF-8 and code page 932.
                    CellCase{"JisWaveDash", U'〜', 2, 2}, CellCase{"MinusSign", U'−', 2, 2},
                    CellCase{"DoubleVerticalLine", U'‖', 2, 2}, CellCase{"CentSign", U'¢', 2, 2},
                    CellCase{"PoundSign", U'£', 2, 2}, CellCase{"NotSign", U'¬', 2, 2},
                    CellCase{"EmDash", U'—', 2, 2}, CellCase{"FullWidthTilde", U'～', 2, 2}),
    [](const testing::TestParamInfo<CellCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tavisk
