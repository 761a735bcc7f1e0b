#include "core/line_table.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "core/ansi.h"

namespace tavisk {
namespace {

using Views = std::vector<std::u16string_view>;

TEST(LineTable, BuildThenJoinGivesTheTextBack) {
    struct Case {
        const char* name;
        std::u16string text;
    };
    const Case cases[] = {
        {"empty text", u""},
        {"no final break", u"a"},
        {"final break", u"a\r\n"},
        {"two final breaks", u"a\r\n\r\n"},
        {"only a break", u"\r\n"},
        {"lone CR at the end", u"a\r"},
        {"lone CR inside", u"a\rb\r\nc"},
        {"lone LF", u"a\nb\n"},
        {"CR CR LF", u"a\r\r\nb"},
        {"LF CR is no break", u"a\n\rb"},
        {"full-width text", u"漢字\r\nｱｲ\r\n\uFEFF"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LineTable table = BuildLineTable(c.text, u"1");
        EXPECT_EQ(JoinLineTable(table), c.text);
        EXPECT_FALSE(table.BreakAdded);
    }
}

TEST(LineTable, BuildSplitsAtCrLfAndCutsKeysAtTheColumn) {
    struct Case {
        const char* name;
        std::u16string text;
        std::u16string caption;
        Views lines;
        Views keys;
        bool breakAdded;
    };
    const Case cases[] = {
        {"empty text", u"", u"1", {u"", u""}, {u""}, true},
        {"no final break", u"b\r\na", u"1", {u"b", u"a", u""}, {u"b", u"a"}, true},
        {"two final breaks: empty last line",
         u"a\r\n\r\n",
         u"1",
         {u"a", u"", u""},
         {u"a", u""},
         false},
        {"lone CR stays in its line", u"a\rb\r\n", u"1", {u"a\rb", u""}, {u"a\rb"}, false},
        {"CR CR LF keeps one CR", u"a\r\r\nb", u"1", {u"a\r", u"b", u""}, {u"a\r", u"b"}, true},
        {"column 3 over short, ASCII and kanji lines",
         u"ab\r\nabc\r\n漢字x",
         u"3",
         {u"ab", u"abc", u"漢字x", u""},
         {u"", u"c", u"字x"},
         true},
        {"column one past the last byte gives an empty key",
         u"ab",
         u"3",
         {u"ab", u""},
         {u""},
         true},
        {"column beyond every line", u"ab\r\ncd", u"100", {u"ab", u"cd", u""}, {u"", u""}, true},
        {"column on a trail byte", u"アア", u"2", {u"アア", u""}, {u"Aア"}, true},
        {"key takes best fits as the ANSI form does",
         u"x\u301C",
         u"2",
         {u"x\u301C", u""},
         {u"\uFF5E"},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const LineTable table = BuildLineTable(c.text, c.caption);
        EXPECT_EQ(table.Lines, c.lines);
        EXPECT_EQ(table.Keys, c.keys);
        EXPECT_EQ(table.LastLineIndex, static_cast<std::int32_t>(c.keys.size()) - 1);
        EXPECT_EQ(table.BreakAdded, c.breakAdded);
    }
}

TEST(LineTable, CaptionThatIsNoWholeNumberOfAtLeastOneMeansColumnOne) {
    struct Case {
        const char* caption;
        std::u16string key;
    };
    const Case cases[] = {
        {"3", u"cdef"},     {"03", u"cdef"},   {" 3 ", u"cdef"},     {"", u"abcdef"},
        {"0", u"abcdef"},   {"-3", u"abcdef"}, {"+3", u"abcdef"},    {"abc", u"abcdef"},
        {"2.5", u"abcdef"}, {"3a", u"abcdef"}, {"99999999999", u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        const std::string narrow = c.caption;
        const LineTable table =
            BuildLineTable(u"abcdef", std::u16string(narrow.begin(), narrow.end()));
        EXPECT_EQ(table.Keys, Views{c.key});
    }
}

TEST(LineTable, LongLinesAndHighColumnsGetTheirWholeKey) {
    const std::u16string line = std::u16string(40000, u'a') + u"xyz";
    const LineTable atOne = BuildLineTable(line, u"1");
    EXPECT_EQ(atOne.Keys, Views{line});
    const LineTable beyond16Bits = BuildLineTable(line, u"40001");
    EXPECT_EQ(beyond16Bits.Keys, Views{u"xyz"});
}

// Every key is the line cut by MidByte from the column to the end, also around characters
// whose ANSI form reads back as something else or runs into the byte after it.
TEST(LineTable, KeysAreTheMidByteCutOfTheirLine) {
    const std::u16string pieces[] = {u"a",      u"ｱ",          u"漢",     u"ア",     u"亜",
                                     u"\u301C", u"\uFEFF",     u"\xDC82", u"\xDC80", u"\xDCB1",
                                     u"\xDC41", u"\U0001F600", u"\xD800"};
    std::mt19937 random(7);
    std::uniform_int_distribution<std::size_t> piece(0, std::size(pieces) - 1);
    std::uniform_int_distribution<int> length(0, 8);
    for (int round = 0; round < 2000; ++round) {
        std::u16string line;
        for (int n = length(random); n > 0; --n) line += pieces[piece(random)];
        for (int column = 1; column <= 12; ++column) {
            const std::string digits = std::to_string(column);
            const LineTable table =
                BuildLineTable(line, std::u16string(digits.begin(), digits.end()));
            const std::u16string cut = MidByte(line, column, ByteLength(line) - (column - 1));
            ASSERT_EQ(table.Keys, Views{cut})
                << "column " << column << " of a line of " << line.size() << " units";
        }
    }
}

}  // namespace
}  // namespace tavisk
