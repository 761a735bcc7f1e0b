// SPDX-License-Identifier: MIT
#include "core/line_table.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "core/ansi.h"
#include "core/line_table_fields.h"
#include "tests/core/key_texts.h"

namespace tavisk {
namespace {

using Views = std::vector<std::u16string_view>;
using Texts = std::vector<std::u16string>;

Texts TextsOf(const Views& views) { return Texts(views.begin(), views.end()); }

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
        EXPECT_FALSE(table.BreakAdded());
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
        // Written EE ED 4E: the preferred pair of 仼, FA 6A, would complete the lead byte EE.
        {"column on the trail byte of a duplicate code after a lead byte left alone",
         u"\xDCEE仼",
         u"3",
         {u"\xDCEE仼", u""},
         {u"N"},
         true},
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
        EXPECT_EQ(table.Lines(), c.lines);
        EXPECT_EQ(KeyTexts(table), TextsOf(c.keys));
        EXPECT_EQ(table.LastLineIndex(), static_cast<std::int32_t>(c.keys.size()) - 1);
        EXPECT_EQ(table.BreakAdded(), c.breakAdded);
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
        EXPECT_EQ(table.Keys(), Views{c.key});
    }
}

TEST(LineTable, LongLinesAndHighColumnsGetTheirWholeKey) {
    const std::u16string line = std::u16string(40000, u'a') + u"xyz";
    const LineTable atOne = BuildLineTable(line, u"1");
    EXPECT_EQ(atOne.Keys(), Views{line});
    const LineTable beyond16Bits = BuildLineTable(line, u"40001");
    EXPECT_EQ(beyond16Bits.Keys(), Views{u"xyz"});
}

// Every key is the line cut by MidByte from the column to the end, also around characters
// whose ANSI form reads back as something else or runs into the byte after it, wherever they
// stand in a long line, and with lone CRs anywhere in the line.
TEST(LineTable, KeysAreTheMidByteCutOfTheirLine) {
    const std::u16string pieces[] = {u"a",      u"ｱ",      u"漢",     u"ア",         u"亜",
                                     u"\u301C", u"\uFEFF", u"\xDC82", u"\xDC80",     u"\xDCB1",
                                     u"\xDC41", u"\r",     u"\n",     u"\U0001F600", u"\xD800",
                                     u"\xDCEE", u"仼"};
    std::mt19937 random(7);
    std::uniform_int_distribution<std::size_t> piece(0, std::size(pieces) - 1);
    std::uniform_int_distribution<int> length(0, 30);
    std::bernoulli_distribution plain(0.7);  // most lines without any of the odd characters
    for (int round = 0; round < 300; ++round) {
        std::vector<std::u16string> lines(8);
        std::u16string document;
        for (std::u16string& line : lines) {
            const bool plainLine = plain(random);
            for (int n = length(random); n > 0; --n) {
                const std::u16string& next = pieces[plainLine ? 2 : piece(random)];
                if (line.ends_with(u'\r') && next == u"\n") continue;  // a break, not a piece
                line += next;
            }
            if (line.ends_with(u'\r')) line += u'a';  // a CR would join the break after it
            document += line + u"\r\n";
        }
        for (int column = 1; column <= 12; ++column) {
            const std::string digits = std::to_string(column);
            const LineTable table =
                BuildLineTable(document, std::u16string(digits.begin(), digits.end()));
            std::vector<std::u16string> keys;
            for (const std::u16string& line : lines) {
                keys.push_back(MidByte(line, column, ByteLength(line) - (column - 1)));
            }
            ASSERT_EQ(KeyTexts(table), keys) << "column " << column;
        }
    }
}

// One character whose ANSI form does not read back as itself, at any place of a long line,
// makes its key go through the ANSI form.
TEST(LineTable, OneOddCharacterAnywhereInALongLineShapesItsKey) {
    for (const char16_t odd : {u'\xDC82', u'\uFEFF', u'\u301C'}) {
        for (std::size_t place = 0; place < 40; ++place) {
            std::u16string line(40, u'漢');
            line[place] = odd;
            const LineTable table = BuildLineTable(line + u"\r\nb\r\n", u"4");
            ASSERT_EQ(KeyTexts(table)[0], MidByte(line, 4, ByteLength(line) - 3))
                << std::hex << int(odd) << ' ' << std::dec << place;
        }
    }
}

// The lines are found wherever their breaks stand, in lines of every length.
TEST(LineTable, LinesOfEveryLengthAreSplitAtTheirBreaks) {
    for (std::size_t first = 0; first < 40; ++first) {
        for (std::size_t second = 0; second < 20; ++second) {
            const std::u16string a(first, u'a');
            const std::u16string b = std::u16string(second, u'漢') + u"\r";
            const LineTable table = BuildLineTable(a + u"\r\n" + b + u"\r\n", u"1");
            ASSERT_EQ(table.Lines(), (Views{a, b, u""})) << first << ' ' << second;
        }
    }
}

constexpr LineLayout Lf{LineBreak::Lf, CellRule::CodePage932};
constexpr LineLayout Utf8CrLf{LineBreak::CrLf, CellRule::Utf8};
constexpr LineLayout Utf8Lf{LineBreak::Lf, CellRule::Utf8};

TEST(LineTable, LfDocumentSplitsAndJoinsAtLf) {
    struct Case {
        const char* name;
        std::u16string text;
        Views lines;
        bool breakAdded;
    };
    const Case cases[] = {
        {"final break", u"b\na\n", {u"b", u"a", u""}, false},
        {"no final break", u"b\na", {u"b", u"a", u""}, true},
        {"empty text", u"", {u"", u""}, true},
        {"two final breaks", u"a\n\n", {u"a", u"", u""}, false},
        {"a CR is a character of its line", u"a\r\nb\n", {u"a\r", u"b", u""}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LineTable table = BuildLineTable(c.text, u"1", Lf);
        EXPECT_EQ(table.Lines(), c.lines);
        EXPECT_EQ(table.BreakAdded(), c.breakAdded);
        EXPECT_EQ(JoinLineTable(table), c.text);
    }
}

TEST(LineTable, LfLinesOfEveryLengthAreSplitAtTheirBreaks) {
    for (std::size_t first = 0; first < 40; ++first) {
        const std::u16string a(first, u'a');
        const LineTable table = BuildLineTable(a + u"\nb\n", u"1", Lf);
        ASSERT_EQ(table.Lines(), (Views{a, u"b", u""})) << first;
    }
}

// UTF-8 columns are cells: 東 takes two, é and ü one (code page 932 lacks them; narrow), 한
// and 😀 two (wide).
TEST(LineTable, Utf8KeysBeginAtTheCellColumn) {
    struct Case {
        const char* name;
        std::u16string line;
        const char16_t* caption;
        std::u16string_view key;
    };
    const Case cases[] = {
        {"after a two-cell character", u"東京x", u"3", u"京x"},
        {"inside a two-cell character: from the next one", u"東京x", u"2", u"京x"},
        {"inside the last character: empty key", u"a東", u"3", u""},
        {"narrow characters outside code page 932", u"éüx", u"3", u"x"},
        {"wide characters outside code page 932", u"한😀x", u"5", u"x"},
        {"inside a wide pair: from the next one", u"😀x", u"2", u"x"},
        {"column beyond the line", u"ab", u"9", u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(BuildLineTable(c.line, c.caption, Utf8CrLf).Keys(), Views{c.key});
    }
}

// The same text laid out in code page 932 cells and in UTF-8 cells gives the same keys where
// code page 932 holds every character and the column is on a character's first cell.
TEST(LineTable, Utf8CellsAreTheCodePage932BytesOfTheCharactersItHolds) {
    const std::u16string text = u"ab東京ｱｲ漢字x\nあいう\n";
    for (const char16_t* caption : {u"1", u"3", u"5", u"7", u"8", u"9", u"13", u"20"}) {
        SCOPED_TRACE(std::u16string_view(caption).size());
        EXPECT_EQ(BuildLineTable(text, caption, Utf8Lf).Keys(),
                  BuildLineTable(text, caption, Lf).Keys());
    }
}

// A table built over a text of the caller's points into that very text, with no break
// appended to it, and keeps it alive through its owner; the keys can go before the join.
TEST(LineTable, TableOverATextPointsIntoItAndKeepsItAlive) {
    struct Case {
        const char* name;
        std::u16string text;
        LineLayout layout;
        Views lines;
    };
    const Case cases[] = {
        {"final break", u"b\r\na\r\n", {}, {u"b", u"a", u""}},
        {"no final break: the last line ends with the text", u"b\r\na", {}, {u"b", u"a", u""}},
        {"lone CR at the end", u"b\r", {}, {u"b\r", u""}},
        {"empty text", u"", {}, {u"", u""}},
        {"column inside the last character of a last line without a break",
         u"ab\r\n漢字",
         {},
         {u"ab", u"漢字", u""}},
        {"a stray byte's escape ends the text", u"a\r\n\xDC88", {}, {u"a", u"\xDC88", u""}},
        {"LF document, final break", u"b\na\n", Lf, {u"b", u"a", u""}},
        {"LF document, no final break", u"b\r\na", Lf, {u"b\r", u"a", u""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Held with nothing after its last unit, not even a terminator, so that a read past
        // the text's end shows under a memory checker.
        auto text = std::make_shared<const std::vector<char16_t>>(c.text.begin(), c.text.end());
        const std::u16string_view units(text->data(), text->size());
        std::weak_ptr<const std::vector<char16_t>> watch = text;
        LineTable table = BuildLineTable(units, std::move(text), u"2", c.layout);
        ASSERT_FALSE(watch.expired());
        EXPECT_EQ(table.Lines(), c.lines);
        for (std::size_t i = 0; i + 1 < table.Lines().size(); ++i) {
            const std::u16string_view line = table.Lines()[i];
            EXPECT_EQ(KeyTexts(table)[i], MidByte(line, 2, ByteLength(line))) << i;
        }
        for (std::size_t i = 0; i + 1 < table.Lines().size(); ++i) {
            EXPECT_GE(table.Lines()[i].data(), units.data()) << i;
            EXPECT_LE(table.Lines()[i].data() + table.Lines()[i].size(),
                      units.data() + units.size())
                << i;
        }
        ReleaseKeys(table);
        EXPECT_TRUE(table.Keys().empty());
        EXPECT_EQ(table.Keys().capacity(), 0u) << "the keys' memory is let go";
        EXPECT_EQ(JoinLineTable(table), c.text);
        table = {};
        EXPECT_TRUE(watch.expired());
    }
}

// The join into storage of the caller's writes exactly JoinedLength units, the break the build
// added left out: the last two units of the joined text, whatever they are.
TEST(LineTable, JoinIntoWritesExactlyTheJoinedLength) {
    struct Case {
        const char* name;
        std::vector<std::u16string> lines;
        bool breakAdded;
        LineBreak lineBreak;
        std::u16string joined;
    };
    const Case cases[] = {
        {"kept break", {u"b", u"a"}, false, LineBreak::CrLf, u"b\r\na\r\n"},
        {"added break left out", {u"b", u"a"}, true, LineBreak::CrLf, u"b\r\na"},
        {"added LF left out", {u"b", u"a"}, true, LineBreak::Lf, u"b\na"},
        {"every line filtered away", {}, true, LineBreak::CrLf, u""},
        {"one empty line", {u""}, true, LineBreak::CrLf, u""},
        {"no lines, no break", {}, false, LineBreak::CrLf, u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LineTable table = LineTableOf(c.lines, std::vector<std::u16string>(c.lines.size()));
        FieldsOf(table).BreakAdded = c.breakAdded;
        FieldsOf(table).Break = c.lineBreak;
        ASSERT_EQ(JoinedLength(table), c.joined.size());
        std::u16string buffer(c.joined.size() + 4, u'#');
        JoinLineTableInto(table, buffer.data());
        EXPECT_EQ(buffer, c.joined + u"####");
        EXPECT_FALSE(table.BreakAdded());
    }
    // A last line that is not empty loses its own last two units, as the text box's text
    // would.
    LineTable table = LineTableOf({u"ab", u"cd"}, {u"", u""});
    FieldsOf(table).Lines.pop_back();  // no empty remainder
    FieldsOf(table).BreakAdded = true;
    EXPECT_EQ(JoinLineTable(table), u"ab\r\n");
}

// A table of many lines is joined in parts side by side: each part's lines land where they
// belong, and the break the build added is left out of the last part only.
TEST(LineTable, JoinOfManyLinesMatchesTheLinesOneByOne) {
    std::vector<std::u16string> lines;
    for (int i = 0; i < 300000; ++i) lines.push_back(std::u16string(i % 7, u'a' + i % 26));
    for (const bool remainder : {true, false}) {
        SCOPED_TRACE(remainder ? "empty remainder" : "no remainder");
        LineTable table = LineTableOf(lines, std::vector<std::u16string>(lines.size()));
        if (!remainder) FieldsOf(table).Lines.pop_back();
        FieldsOf(table).BreakAdded = true;
        std::u16string expected;
        for (std::size_t i = 0; i < table.Lines().size(); ++i) {
            if (i > 0) expected += u"\r\n";
            expected += table.Lines()[i];
        }
        expected.resize(expected.size() - 2);
        EXPECT_EQ(JoinLineTable(table), expected);
    }
}

}  // namespace
}  // namespace tavisk
