// SPDX-License-Identifier: MIT
// A line table built from the lines of a text where they lie, as the window reads a text that
// is lines of another, against the table split from the text as one string.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

#include "core/key_filter.h"
#include "core/key_sort.h"
#include "core/line_table.h"
#include "core/line_table_fields.h"
#include "core/text_line_command.h"
#include "tests/core/key_texts.h"

namespace tavisk {
namespace {

using Texts = std::vector<std::u16string>;

// Each line of the text, split at the break literally, stands in a string of its own,
// followed by its break: the lines of the table lie anywhere but together.
struct ScatteredLines {
    std::vector<std::shared_ptr<std::u16string>> strings;
    TextLines lines;
};

ScatteredLines Scatter(const std::u16string& text, LineBreak lineBreak) {
    const std::u16string_view breakText = LineBreakText(lineBreak);
    ScatteredLines scattered;
    std::size_t from = 0;
    for (;;) {
        const std::size_t at = text.find(breakText, from);
        const std::u16string line = text.substr(from, at == std::u16string::npos ? at : at - from);
        auto& stored = scattered.strings.emplace_back(std::make_shared<std::u16string>(line));
        if (at != std::u16string::npos) *stored += breakText;
        scattered.lines.lines.emplace_back(stored->data(), line.size());
        if (at == std::u16string::npos) break;
        from = at + breakText.size();
        if (from == text.size()) {
            scattered.lines.endsWithBreak = true;
            break;
        }
    }
    return scattered;
}

Texts LineTexts(const LineTable& table) {
    return Texts(table.Lines().begin(), table.Lines().end());
}

void ExpectSameTable(const LineTable& fromLines, const LineTable& fromText) {
    EXPECT_EQ(LineTexts(fromLines), LineTexts(fromText));
    EXPECT_EQ(KeyTexts(fromLines), KeyTexts(fromText));
    EXPECT_EQ(fromLines.KeyShifted(), fromText.KeyShifted());
    EXPECT_EQ(fromLines.LineNumbers(), fromText.LineNumbers());
    EXPECT_EQ(fromLines.LastLineIndex(), fromText.LastLineIndex());
    EXPECT_EQ(fromLines.BreakAdded(), fromText.BreakAdded());
    EXPECT_EQ(fromLines.Break(), fromText.Break());
}

struct Document {
    const char* name;
    std::u16string text;
    LineBreak lineBreak = LineBreak::CrLf;
    CellRule cells = CellRule::CodePage932;
};

const Document Documents[] = {
    {"CR LF with a final break", u"b-1\r\nc-2\r\na-3\r\n"},
    {"CR LF without a final break", u"b-1\r\nc-2\r\na-3"},
    {"lone CRs and LFs inside lines", u"b\r-1\r\r\n\nc-2\r\n\ra-3\r"},
    {"LF lines with CRs in them", u"b-1\nc\r-2\na-3\n", LineBreak::Lf},
    {"empty lines", u"\r\na\r\n\r\nb"},
    {"breaks alone", u"\r\n\r\n"},
    {"the empty text", u""},
    {"one line shorter than the column", u"x"},
    // Column 2 falls on the trail byte of a two-byte character: shifted keys.
    {"keys from the second byte of a character", u"\u6F22\u5B57\r\n\u5B57\u6F22\r\na\u6F22\r\n"},
    // A lone escape before the column makes the key go through its bytes: a key of its own.
    {"keys that are not part of their line",
     u"\xDC81"
     u"ab\r\n\xDC82"
     u"ba\r\nzz\r\n"},
    {"UTF-8 cells", u"\u6F22b\r\na\u6F22\r\n\u3042a", LineBreak::CrLf, CellRule::Utf8},
};

TEST(TableOfLines, IsTheTableSplitFromTheText) {
    for (const Document& d : Documents) {
        for (const std::int32_t column : {1, 2, 3}) {
            SCOPED_TRACE(std::string(d.name) + ", column " + std::to_string(column));
            const LineLayout layout{d.lineBreak, d.cells};
            ScatteredLines scattered = Scatter(d.text, d.lineBreak);
            const LineTable fromLines =
                BuildLineTable(std::move(scattered.lines), nullptr, column, layout);
            const LineTable fromText = BuildLineTable(d.text, column, layout);
            ExpectSameTable(fromLines, fromText);
        }
    }
}

TEST(TableOfLines, EveryCommandGivesWhatItGivesOnTheText) {
    const LineCommand commands[] = {LineCommand::SortAscending, LineCommand::SortDescending,
                                    LineCommand::ExtractMatches, LineCommand::DeleteMatches};
    const MatchMode modes[] = {MatchMode::Contains, MatchMode::Prefix, MatchMode::Exact,
                               static_cast<MatchMode>(-1)};
    for (const Document& d : Documents) {
        for (const LineCommand command : commands) {
            for (const MatchMode mode : modes) {
                SCOPED_TRACE(std::string(d.name) + ", command " +
                             std::to_string(static_cast<int>(command)) + ", mode " +
                             std::to_string(static_cast<int>(mode)));
                const LineLayout layout{d.lineBreak, d.cells};
                ScatteredLines scattered = Scatter(d.text, d.lineBreak);
                LineTable fromLines = RunLineCommandOnTable(std::move(scattered.lines), nullptr, 2,
                                                            command, u"a", mode, layout);
                auto owned = std::make_shared<const std::u16string>(d.text);
                LineTable fromText =
                    RunLineCommandOnTable(*owned, owned, 2, command, u"a", mode, layout);
                ExpectSameTable(fromLines, fromText);
                EXPECT_EQ(JoinLineTable(fromLines), JoinLineTable(fromText));
            }
        }
    }
}

// The lines of the text split literally at the break, as the text box's index has them.
Texts SplitLiterally(const std::u16string& text, LineBreak lineBreak) {
    ScatteredLines scattered = Scatter(text, lineBreak);
    return Texts(scattered.lines.lines.begin(), scattered.lines.lines.end());
}

// The join of the text's lines in the order of the numbers, each followed by the break but the
// last when the text lacked its final break.
std::u16string JoinByNumbers(const Texts& lines, const SortedLineOrder& order,
                             LineBreak lineBreak) {
    std::u16string joined;
    for (std::size_t k = 0; k < order.lineNumbers.size(); ++k) {
        joined += lines.at(order.lineNumbers[k]);
        if (k + 1 < order.lineNumbers.size() || !order.breakAdded)
            joined += LineBreakText(lineBreak);
    }
    return joined;
}

void ExpectSortOfKeysIsSortOfTable(const std::u16string& text, std::int32_t column,
                                   LineCommand command, const LineLayout& layout) {
    const SortedLineOrder order = SortLinesOfText(text, column, command, layout);
    auto owned = std::make_shared<const std::u16string>(text);
    LineTable table = RunLineCommandOnTable(*owned, owned, column, command, {}, {}, layout);
    std::vector<std::uint32_t> expected = table.LineNumbers();
    if (expected.empty()) {  // a table of one line or none is left as it is, unnumbered
        expected.resize(table.Lines().size() - 1);
        std::iota(expected.begin(), expected.end(), 0u);
    }
    EXPECT_EQ(order.lineNumbers, expected);
    EXPECT_EQ(order.breakAdded, table.BreakAdded());
    EXPECT_EQ(JoinByNumbers(SplitLiterally(text, layout.lineBreak), order, layout.lineBreak),
              JoinLineTable(table));
}

TEST(TableOfLines, ASortOfTheKeysAloneGivesTheOrderOfTheTablesSort) {
    for (const Document& d : Documents) {
        for (const LineCommand command :
             {LineCommand::SortAscending, LineCommand::SortDescending}) {
            for (const std::int32_t column : {1, 2, 3, 40}) {
                SCOPED_TRACE(
                    std::string(d.name) + ", column " + std::to_string(column) +
                    (command == LineCommand::SortAscending ? ", ascending" : ", descending"));
                ExpectSortOfKeysIsSortOfTable(d.text, column, command, {d.lineBreak, d.cells});
            }
        }
    }
}

// A key of 65536 units or more is ranked from its view, the others from their places in the
// text; both give the table's order.
TEST(TableOfLines, ASortOfTheKeysAloneTakesKeysOfAnyLength) {
    const std::u16string longLine(70000, u'b');
    const std::u16string texts[] = {
        u"c\r\n" + longLine + u"\r\na\r\n" + longLine.substr(1) + u"\r\n",
        u"c\r\n" + std::u16string(65535, u'b') + u"\r\na\r\n" + std::u16string(65534, u'b'),
    };
    for (const std::u16string& text : texts) {
        for (const LineCommand command : {LineCommand::SortAscending, LineCommand::SortDescending})
            ExpectSortOfKeysIsSortOfTable(text, 1, command, {});
    }
}

// The lines of a text in an order of their own, sorted where they lie, give the order that the
// sort of them joined gives: backwards, every other line, turned round by one, with and without
// a break after the last, and with a key too long for its place (ranked from its view).
TEST(TableOfLines, ASortOfLinesInAnOrderOfTheirOwnIsTheSortOfThemJoined) {
    struct Order {
        const char* name;
        std::function<std::vector<std::uint32_t>(std::uint32_t)> of;  // for a number of lines
    };
    const Order orders[] = {
        {"backwards",
         [](std::uint32_t n) {
             std::vector<std::uint32_t> o(n);
             for (std::uint32_t k = 0; k < n; ++k) o[k] = n - 1 - k;
             return o;
         }},
        {"every other line",
         [](std::uint32_t n) {
             std::vector<std::uint32_t> o;
             for (std::uint32_t k = 0; k < n; k += 2) o.push_back(k);
             return o;
         }},
        {"turned round by one",
         [](std::uint32_t n) {
             std::vector<std::uint32_t> o(n);
             for (std::uint32_t k = 0; k < n; ++k) o[k] = (k + 1) % n;
             return o;
         }},
    };
    std::vector<Document> documents(std::begin(Documents), std::end(Documents));
    documents.push_back(
        {"a key too long for its place", u"c\r\n" + std::u16string(70000, u'b') + u"\r\na"});
    for (const Document& d : documents) {
        const LineLayout layout{d.lineBreak, d.cells};
        const Texts lines = SplitLiterally(d.text, d.lineBreak);
        for (const Order& o : orders) {
            for (const bool lastHasBreak : {true, false}) {
                for (const LineCommand command :
                     {LineCommand::SortAscending, LineCommand::SortDescending}) {
                    SCOPED_TRACE(std::string(d.name) + ", " + o.name +
                                 (lastHasBreak ? ", a break after the last" : ""));
                    const std::vector<std::uint32_t> order =
                        o.of(static_cast<std::uint32_t>(lines.size()));
                    // An empty last line without a break is no line of a text.
                    if (!lastHasBreak && order.size() > 1 && lines[order.back()].empty()) continue;
                    std::u16string joined;
                    for (std::size_t k = 0; k < order.size(); ++k) {
                        joined += lines[order[k]];
                        if (k + 1 < order.size() || lastHasBreak)
                            joined += LineBreakText(d.lineBreak);
                    }
                    const SortedLineOrder whereTheyLie =
                        SortLinesOfText(d.text, order, lastHasBreak, 2, command, layout);
                    const SortedLineOrder ofJoined = SortLinesOfText(joined, 2, command, layout);
                    if (order.empty()) {
                        EXPECT_TRUE(whereTheyLie.lineNumbers.empty());
                        continue;
                    }
                    EXPECT_EQ(whereTheyLie.lineNumbers, ofJoined.lineNumbers);
                    EXPECT_EQ(whereTheyLie.breakAdded, ofJoined.breakAdded);
                }
            }
        }
    }
}

// Thousands of lines, among them runs of equal keys, shifted keys and keys that are not part
// of their line, which the partition steps leave in an order of their own.
TEST(TableOfLines, ASortOfTheKeysAloneKeepsTheOrderOfEqualKeys) {
    const std::u16string_view heads[] = {u"\u6F22", u"a", u"\xDC81", u"\u5B57b", u"", u"B"};
    std::u16string text;
    for (int i = 0; i < 5000; ++i) {
        text += heads[(i * 7) % std::size(heads)];
        text += heads[(i / 3) % std::size(heads)];
        text += std::u16string(static_cast<std::size_t>(i % 4), u'x');
        text += u'-';
        text += static_cast<char16_t>(u'0' + i % 10);
        text += u"\r\n";
    }
    for (const LineCommand command : {LineCommand::SortAscending, LineCommand::SortDescending}) {
        for (const std::int32_t column : {1, 2, 3}) {
            SCOPED_TRACE("column " + std::to_string(column));
            ExpectSortOfKeysIsSortOfTable(text, column, command, {});
        }
    }
}

// A filter reads the lines in the order of their places: lines that lie backwards in one
// string, thousands of them over many blocks of memory, and empty lines that lie nowhere (an
// empty view), are kept in their own order all the same.
TEST(TableOfLines, AFilterKeepsTheLinesInTheirOrderWhereverTheyLie) {
    std::u16string text;
    std::u16string storage;
    std::vector<std::size_t> starts;
    for (int i = 0; i < 20000; ++i) {
        const std::u16string line =
            i % 7 == 0 ? std::u16string()
                       : u"line-" + std::u16string(static_cast<std::size_t>(i % 40),
                                                   static_cast<char16_t>(u'a' + i % 5));
        text += line + u"\r\n";
        starts.push_back(storage.size());
        storage += line;
    }
    TextLines lines;
    lines.endsWithBreak = true;
    // The storage holds the lines first to last; the views are taken from its end backwards.
    std::u16string backwards;
    std::vector<std::pair<std::size_t, std::size_t>> places;
    for (std::size_t i = starts.size(); i-- > 0;) {
        const std::size_t end = i + 1 < starts.size() ? starts[i + 1] : storage.size();
        places.emplace_back(backwards.size(), end - starts[i]);
        backwards += storage.substr(starts[i], end - starts[i]);
    }
    for (std::size_t i = 0; i < starts.size(); ++i) {
        const auto [at, length] = places[starts.size() - 1 - i];
        lines.lines.push_back(length == 0 ? std::u16string_view()
                                          : std::u16string_view(backwards).substr(at, length));
    }
    for (const bool keepMatching : {true, false}) {
        SCOPED_TRACE(keepMatching ? "extract" : "delete");
        TextLines given = lines;
        LineTable fromLines = BuildFilteredLineTable(std::move(given), nullptr, 6, u"c",
                                                     MatchMode::Contains, keepMatching);
        auto owned = std::make_shared<const std::u16string>(text);
        LineTable fromText =
            BuildFilteredLineTable(*owned, owned, 6, u"c", MatchMode::Contains, keepMatching);
        ExpectSameTable(fromLines, fromText);
        EXPECT_EQ(JoinLineTable(fromLines), JoinLineTable(fromText));
    }
}

}  // namespace
}  // namespace tavisk
