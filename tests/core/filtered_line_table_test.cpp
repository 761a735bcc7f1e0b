// SPDX-License-Identifier: MIT
// The filters test each line's key as the table is built. Their result is held against the
// literal steps: the text split at its break, each key cut as MidByte (or the UTF-8 cell rule)
// gives it, the filter on every key, the kept lines joined.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "core/ansi.h"
#include "core/cell_width.h"
#include "core/column_caption.h"
#include "core/key_filter.h"
#include "core/line_table.h"
#include "tests/core/stress_pieces.h"

namespace tavisk {
namespace {

// The key of a line, cut by its column literally.
std::u16string KeyOf(const std::u16string& line, std::int32_t column, CellRule cells) {
    // Columns count bytes here, so a key can start on a trail byte: 漢字 has four bytes, and column
    // 2 leaves a length of 3. A column past the end gives zero or less, as with "ab" at column 3
    // (2 - 2 = 0), and the key is empty.
    if (cells == CellRule::CodePage932) {
        const std::int32_t length = ByteLength(line) - (column - 1);
        return length > 0 ? MidByte(line, column, length) : u"";
    }
    // Here whole characters are skipped until column - 1 cells are behind. A wide character that
    // straddles the column is skipped entirely: for 東京 at column 2, one cell is to be skipped, 東
    // takes two, and the key is 京.
    std::int64_t skipped = 0;
    std::size_t at = 0;
    while (skipped < column - 1 && at < line.size()) {
        // CodePointAt sets this to the UTF-16 units of the character, so a surrogate pair is
        // stepped over as one.
        int units = 1;
        skipped += CellsOf(CodePointAt(line.data() + at, line.data() + line.size(), units), cells);
        at += static_cast<std::size_t>(units);
    }
    // A line that runs out before the column has an empty key, which is still passed to the
    // filter, so an empty search text can match it.
    return skipped < column - 1 ? u"" : line.substr(at);
}

std::u16string FilteredLiterally(const std::u16string& text, std::u16string_view caption,
                                 std::u16string_view search, MatchMode mode, bool keepMatching,
                                 const LineLayout& layout) {
    const std::u16string lineBreak(LineBreakText(layout.lineBreak));
    const std::int32_t column = ColumnOfCaption(caption);
    std::vector<std::u16string> kept;
    std::size_t start = 0;
    // Stopping at the end of the text means a final break starts no further empty line. Empty text
    // has no lines, while a lone CR LF has one empty line.
    while (start < text.size()) {
        std::size_t end = text.find(lineBreak, start);
        if (end == std::u16string::npos) end = text.size();
        const std::u16string line = text.substr(start, end - start);
        if (FilterKeepsKey(KeyOf(line, column, layout.cells), search, mode, keepMatching)) {
            kept.push_back(line);
        }
        // After a last line without a break this lands past the end of the text, which also ends
        // the loop.
        start = end + lineBreak.size();
    }
    std::u16string joined;
    // Each kept line gets a break first, and one is then taken off if the text lacked a final
    // break, even when its last line was dropped. From "abc\r\nxab" with only "abc" kept, the
    // result is "abc" without a break.
    for (const std::u16string& line : kept) joined += line + lineBreak;
    // A text that did not end with its break gets none added after its last line.
    if (!text.ends_with(lineBreak) && !joined.empty())
        joined.resize(joined.size() - lineBreak.size());
    return joined;
}

std::u16string FilteredInOnePass(const std::u16string& text, std::u16string_view caption,
                                 std::u16string_view search, MatchMode mode, bool keepMatching,
                                 const LineLayout& layout) {
    // The view passed first must be of this shared copy, not of the parameter, so that the owner
    // passed beside it owns those very characters.
    auto owned = std::make_shared<const std::u16string>(text);
    LineTable table = BuildFilteredLineTable(*owned, owned, ColumnOfCaption(caption), search, mode,
                                             keepMatching, layout);
    // The keys serve only to decide which lines stay, and the finished table is expected to carry
    // none.
    EXPECT_TRUE(table.Keys().empty());
    return JoinLineTable(table);
}

// A failed ASSERT returns from this function only, so the callers go on with their next search or
// case.
void ExpectSameAsLiteralSteps(const std::u16string& text, std::u16string_view caption,
                              std::u16string_view search, const LineLayout& layout) {
    for (const MatchMode m : EveryMatchMode) {
        const int mode = static_cast<int>(m);
        for (const bool keepMatching : {true, false}) {
            ASSERT_EQ(FilteredInOnePass(text, caption, search, m, keepMatching, layout),
                      FilteredLiterally(text, caption, search, m, keepMatching, layout))
                << "mode " << mode << (keepMatching ? ", extract" : ", delete");
        }
    }
}

// The break and the cell rule vary independently. Under Lf a CR before the break belongs to the
// line and its key: "xbc\r\n" at column 2 has the key "bc\r", which contains "bc" but does not end
// with it.
constexpr LineLayout CrLf932{LineBreak::CrLf, CellRule::CodePage932};
constexpr LineLayout Lf932{LineBreak::Lf, CellRule::CodePage932};
constexpr LineLayout Utf8CrLf{LineBreak::CrLf, CellRule::Utf8};
constexpr LineLayout Utf8Lf{LineBreak::Lf, CellRule::Utf8};

// A case holds no expected text, because the literal steps compute it for each mode, both for
// keeping and for deleting matches.
struct Case {
    const char* name;
    std::u16string text;
    const char16_t* caption;
    std::u16string search;
    LineLayout layout = CrLf932;
};

class FilteredLineTable : public testing::TestWithParam<Case> {};

TEST_P(FilteredLineTable, KeepsWhatTheLiteralStepsKeep) {
    const Case& c = GetParam();
    ExpectSameAsLiteralSteps(c.text, c.caption, c.search, c.layout);
}

// Some literals are split in two because a hex escape swallows every hex digit after it: the "a"
// of "ax" would otherwise become part of the escape before it.
INSTANTIATE_TEST_SUITE_P(
    Edges, FilteredLineTable,
    testing::Values(
        Case{"plain", u"abc\r\nxbc\r\nab\r\n", u"2", u"b"},
        Case{"empty search text", u"abc\r\n\r\nab\r\n", u"3", u""},
        Case{"no final break", u"abc\r\nxab", u"2", u"ab"}, Case{"empty text", u"", u"1", u"a"},
        Case{"only a break", u"\r\n", u"1", u""},
        Case{"column inside a character", u"漢字\r\nあ字\r\nxx字\r\n", u"2", u"字"},
        Case{"column on a trail byte that is a lead byte", u"\u4EBC亜\r\n亜亜\r\n", u"2",
             u"\u4EB0"},
        Case{"inexact characters", u"a\u301Cb\r\na\uFEFFb\r\nab\r\n", u"2", u"\u301Cb"},
        Case{"inexact character before the column", u"\u301Cab\r\n~ab\r\n", u"3", u"ab"},
        Case{"lone lead escape before the column",
             u"\xDC82\xDCA0x\r\n\xDC82"
             u"ax\r\n",
             u"2", u"\xDCA0"},
        Case{"lone lead escape that a byte completes", u"a\xDC82あ\r\na\xDC82x\r\n", u"3", u"あ"},
        Case{"escape of a byte that begins nothing", u"\xDC80x\r\n\xDCA0x\r\n", u"1", u"x"},
        Case{"character beyond U+FFFF", u"a\U0001F600b\r\nab\r\n", u"3", u"b"},
        Case{"lone surrogate",
             u"a\xD800"
             u"b\r\nab\r\n",
             u"2", u"\xD800"},
        Case{"CR inside lines", u"a\rb\r\n\rab\r\n", u"2", u"b"},
        Case{"LF inside CR LF lines", u"a\nb\r\nab\n\r\n", u"2", u"b"},
        Case{"LF document", u"abc\nxbc\r\nab\n", u"2", u"bc", Lf932},
        Case{"LF document without a final break", u"abc\nxb", u"2", u"b", Lf932},
        Case{"UTF-8 cells", u"東京\naé東\nü東x\n", u"2", u"東", Utf8Lf},
        Case{"UTF-8 column inside a wide character", u"東京\r\n東a\r\n", u"2", u"京", Utf8CrLf},
        Case{"column beyond every line", u"ab\r\n漢\r\n", u"5", u""},
        Case{"caption that is no number", u"ab\r\nb\r\n", u"x", u"b"}),
    [](const testing::TestParamInfo<Case>& info) {
        // Test names may not hold spaces or punctuation, so "LF document" becomes LF_document.
        // Names must still differ after this, since duplicates are refused.
        std::string name;
        for (const char c : std::string(info.param.name)) {
            // The cast is needed because isalnum is undefined for negative char values.
            name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        }
        return name;
    });

// Random documents of the characters that make a cut go wrong, in every layout, searched for
// texts cut from their own lines, so that many lines match, and for a few fixed ones.
TEST(FilteredLineTableRandom, KeepsWhatTheLiteralStepsKeep) {
    // These are added as UTF-16 units without passing through DecodeAnsi, so even a lone surrogate
    // can stand in the text.
    const std::u16string extra[] = {u"\u301C", u"\uFEFF", u"\U0001F600", u"\xD800", u"é",
                                    u"東",     u"\n",     u"\r\n",       u"a\r\n"};
    const char16_t* const captions[] = {u"1", u"2", u"3", u"4", u"5", u"10"};
    const LineLayout layouts[] = {CrLf932, Lf932, Utf8CrLf, Utf8Lf};
    // The fixed seed repeats the same documents with the same standard library, so a round number
    // is enough to find a failure again.
    std::mt19937 random(23);
    // Gives 0 to n - 1. n must not be zero, as n - 1 would wrap around to the largest value.
    const auto below = [&](std::size_t n) {
        return std::uniform_int_distribution<std::size_t>(0, n - 1)(random);
    };
    for (int round = 0; round < 300; ++round) {
        std::string bytes;
        std::u16string text;
        const std::size_t length = below(60);
        for (std::size_t i = 0; i < length; ++i) {
            if (below(4) == 0) {
                // Pieces are gathered and decoded together, so a lead byte ending one piece can
                // pair with the first byte of the next. An extra character ends such a run.
                text += DecodeAnsi(bytes) + extra[below(std::size(extra))];
                bytes.clear();
            } else {
                bytes += StressPieces[below(std::size(StressPieces))];
            }
        }
        // Decodes the pieces gathered since the last extra character, which would otherwise be
        // lost.
        text += DecodeAnsi(bytes);
        const char16_t* caption = captions[below(std::size(captions))];
        const LineLayout& layout = layouts[below(std::size(layouts))];
        std::vector<std::u16string> searches = {u"", u"a", u"あ", u"\xDC82"};
        for (int k = 0; k < 3 && !text.empty(); ++k) {
            // The cut has 0 to 5 units, fewer at the end of the text, and may take in a break or
            // half of a surrogate pair.
            const std::size_t start = below(text.size());
            searches.push_back(text.substr(start, below(6)));
        }
        for (const std::u16string& search : searches) {
            SCOPED_TRACE(testing::Message()
                         << "round " << round << ", search of " << search.size() << " units");
            ExpectSameAsLiteralSteps(text, caption, search, layout);
        }
    }
}

}  // namespace
}  // namespace tavisk
