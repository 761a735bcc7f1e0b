// SPDX-License-Identifier: MIT
#include "core/key_sort.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "core/ansi.h"
#include "core/key_collator.h"
#include "core/line_table_fields.h"
#include "tests/core/look_alike_text.h"
#include "tests/core/reference_quick_sort.h"

namespace tavisk {
namespace {

// A table whose keys are the lines themselves (column 1), with the trailing empty element.
LineTable TableOf(const std::vector<std::u16string>& lines) { return LineTableOf(lines, lines); }

// A table of named lines with the given keys.
LineTable TableOf(const std::vector<std::u16string>& lines,
                  const std::vector<std::u16string>& keys) {
    // Lines() ends up one element longer than Keys(): a key belongs to the line at its own index,
    // and the trailing empty line has no key.
    return LineTableOf(lines, keys);
}

// Copies the line views into strings of their own and drops the trailing empty element. The table
// must hold at least that element, since end() - 1 is taken without a check.
std::vector<std::u16string> LinesOf(const LineTable& table) {
    return {table.Lines().begin(), table.Lines().end() - 1};
}

// Both directions are spelled out because one is not the other reversed: lines with equal keys
// come out in an order that depends on how the sort moves them, not on the input order alone.
struct OrderCase {
    // Becomes the suffix of the test's name, so it has to be unique among the cases and made of
    // letters, digits and underscores.
    const char* name;
    std::vector<std::u16string> lines;
    std::vector<std::u16string> keys;
    std::vector<std::u16string> ascending;
    std::vector<std::u16string> descending;
};

class KeySortOrder : public testing::TestWithParam<OrderCase> {};

// Each direction starts from a freshly built table, because sorting an already sorted one could
// leave equal keys in another order. The trailing empty line must stay last even when descending.
TEST_P(KeySortOrder, GivesTheStepsOrder) {
    const OrderCase& c = GetParam();
    LineTable up = TableOf(c.lines, c.keys);
    SortAscending(up);
    EXPECT_EQ(LinesOf(up), c.ascending);
    EXPECT_EQ(up.Lines().back(), u"");

    LineTable down = TableOf(c.lines, c.keys);
    SortDescending(down);
    EXPECT_EQ(LinesOf(down), c.descending);
    EXPECT_EQ(down.Lines().back(), u"");
}

// Keys that differ just in case count as equal: k, K, k, k gives x, y, w, z in both directions.
// The sort is not stable either: from b, a, B, A, ascending puts B before b although b came first.
INSTANTIATE_TEST_SUITE_P(
    Cases, KeySortOrder,
    testing::Values(OrderCase{"four_equal_keys_come_out_x_y_w_z",
                              {u"w", u"x", u"y", u"z"},
                              {u"k", u"K", u"k", u"k"},
                              {u"x", u"y", u"w", u"z"},
                              {u"x", u"y", u"w", u"z"}},
                    OrderCase{"five_equal_keys_come_out_x_v_y_w_z",
                              {u"v", u"w", u"x", u"y", u"z"},
                              {u"", u"", u"", u"", u""},
                              {u"x", u"v", u"y", u"w", u"z"},
                              {u"x", u"v", u"y", u"w", u"z"}},
                    OrderCase{"case_variants_keep_the_steps_order",
                              {u"b", u"a", u"B", u"A"},
                              {u"b", u"a", u"B", u"A"},
                              {u"a", u"A", u"B", u"b"},
                              {u"B", u"b", u"a", u"A"}},
                    OrderCase{"distinct_keys_sort_plainly",
                              {u"q", u"p", u"r"},
                              {u"q", u"p", u"r"},
                              {u"p", u"q", u"r"},
                              {u"r", u"q", u"p"}},
                    OrderCase{"empty_keys_come_first_ascending_and_last_descending",
                              {u"1", u"2", u"3", u"4"},
                              {u"b", u"", u"a", u""},
                              {u"2", u"4", u"3", u"1"},
                              {u"1", u"3", u"2", u"4"}},
                    OrderCase{"one_line_stays", {u"only"}, {u"only"}, {u"only"}, {u"only"}},
                    OrderCase{"no_line_stays", {}, {}, {}, {}}),
    [](const testing::TestParamInfo<OrderCase>& info) { return info.param.name; });

// An empty document still has one empty line with an empty key, plus the trailing element. The
// fields are set directly to get exactly that shape.
TEST(KeySort, EmptyDocumentTableIsLeftAlone) {
    LineTable table;
    FieldsOf(table).Lines = {u"", u""};
    FieldsOf(table).Keys = {u""};
    SortAscending(table);
    EXPECT_EQ(table.Lines(), (std::vector<std::u16string_view>{u"", u""}));
    EXPECT_EQ(table.Keys(), (std::vector<std::u16string_view>{u""}));
}

TEST(KeySort, QuickSortTouchesOnlyItsRange) {
    LineTable table = TableOf({u"d", u"c", u"b", u"a"});
    // Both bounds are inclusive and -1 means ascending: just indexes 1 and 2 are sorted, so c, b
    // becomes b, c while d and a keep their places.
    QuickSort(table, 1, 2, -1);
    EXPECT_EQ(LinesOf(table), (std::vector<std::u16string>{u"d", u"b", u"c", u"a"}));
    EXPECT_EQ(table.Keys(), (std::vector<std::u16string_view>{u"d", u"b", u"c", u"a"}));
}

// No comparison result equals 2, so the keys have no say and the lines come out as four equal keys
// do: w, x, y, z becomes x, y, w, z.
TEST(KeySort, ADirectionThatNoComparisonGivesMovesNothingLeft) {
    LineTable table = TableOf({u"w", u"x", u"y", u"z"}, {u"d", u"a", u"c", u"b"});
    QuickSort(table, 0, 3, 2);
    EXPECT_EQ(LinesOf(table), (std::vector<std::u16string>{u"x", u"y", u"w", u"z"}));
}

// Equal keys can make quicksort split off a single element per step; recursing on the rest would
// then go about 100000 levels deep and could exhaust the stack. Sizes and the trailing line are
// checked here, not the order.
TEST(KeySort, ManyEqualKeysSortWithoutFailure) {
    const std::size_t count = 100000;
    std::vector<std::u16string> lines;
    for (std::size_t i = 0; i < count; ++i) {
        lines.push_back(std::u16string(1, static_cast<char16_t>(u'0' + i % 10)));
    }
    LineTable table = LineTableOf(lines, std::vector<std::u16string>(count));
    SortDescending(table);
    EXPECT_EQ(table.Lines().size(), count + 1);
    EXPECT_EQ(table.Keys().size(), count);
    EXPECT_EQ(table.Lines().back(), u"");
}

// A table whose keys are views of its lines, some of them shifted (the column falls on a
// second byte), sorts as the same lines with their keys' texts do, and every key moves with
// its line, shifted or not.
TEST(KeySort, ShiftedKeysSortAsTheirTextsAndMoveWithTheirLines) {
    // The fixed seed gives the same document on every run, so a failure can be repeated.
    std::mt19937 random(5);
    std::u16string document;
    for (int line = 0; line < 2000; ++line) {
        // Going to bytes and back leaves just text that the ANSI encoding can carry, which matters
        // because columns count bytes.
        document += DecodeAnsi(EncodeAnsi(LookAlikeText(random, 12))) + u"\r\n";
    }
    for (const std::int32_t column : {2, 3, 5}) {
        LineTable built = BuildLineTable(document, column);
        // Without shifted keys the rest would pass while testing nothing of interest. A line that
        // starts with a two-byte character gives one at column 2, which is that character's second
        // byte.
        ASSERT_FALSE(built.KeyShifted().empty()) << "column " << column;
        std::vector<std::u16string> lines = LinesOf(built);
        std::vector<std::u16string> keys;
        std::u16string scratch;
        // Each key is copied into its own string before the next call reuses scratch, and before
        // the sort moves the keys.
        for (std::size_t i = 0; i < built.Keys().size(); ++i)
            keys.emplace_back(KeyOf(built, i, scratch));
        LineTable expected = TableOf(lines, keys);
        SortAscending(built);
        SortAscending(expected);
        ASSERT_EQ(LinesOf(built), LinesOf(expected)) << "column " << column;
        // The sorted keys are read through KeyOf again, since the stored view of a shifted key is
        // not its whole text.
        for (std::size_t i = 0; i < built.Keys().size(); ++i)
            ASSERT_EQ(KeyOf(built, i, scratch), expected.Keys()[i]) << "column " << column;
    }
}

TEST(KeySort, MatchesTheStepsOnRandomTables) {
    const KeyCollator collator;
    const auto compare = [&](std::u16string_view a, std::u16string_view b) {
        return collator.Compare(a, b);
    };
    std::mt19937 random(20261220);
    // Size 0 hands the reference sort the range 0 to -1, which it has to take as empty.
    const int sizes[] = {0, 1, 2, 3, 5, 8, 13, 40, 100, 300, 1000};
    for (const int size : sizes) {
        // The limit on pieces grows from 1 in round 0 to 11 in round 5.
        for (int round = 0; round < 6; ++round) {
            // Few pieces and short keys make many duplicates; long keys make distinct ones.
            const int maxPieces = 1 + round * 2;
            std::vector<std::u16string> lines;
            std::vector<std::u16string> keys;
            for (int i = 0; i < size; ++i) {
                // The last character differs for each i, so lines with equal keys can still be
                // told apart and a wrong order among them shows up.
                lines.push_back(std::u16string(u"line ") + static_cast<char16_t>(u'0' + i % 64) +
                                static_cast<char16_t>(0x4E00 + i));
                keys.push_back(LookAlikeText(random, maxPieces));
            }
            for (const std::int32_t tp : {-1, 1}) {
                LineTable table = TableOf(lines, keys);
                // The copies hold views of the same texts, so the table must outlive them. They
                // include the trailing empty line, which the range ending at size - 1 leaves in
                // place.
                std::vector<std::u16string_view> expectedLines = table.Lines();
                std::vector<std::u16string_view> expectedKeys = table.Keys();
                reference::QuickSort(expectedLines, expectedKeys, 0, size - 1, tp, compare);
                // Direction -1 is ascending and 1 descending, matching the value passed to the
                // reference sort.
                if (tp < 0) {
                    SortAscending(table);
                } else {
                    SortDescending(table);
                }
                ASSERT_EQ(table.Lines(), expectedLines) << "size " << size << " round " << round;
                ASSERT_EQ(table.Keys(), expectedKeys) << "size " << size << " round " << round;
            }
        }
    }
}

// Keys that share a long head (a field that starts every line alike) and differ after it, a
// few of them only in their last characters: the ranks split them code after code.
TEST(KeySort, MatchesTheStepsOnKeysThatShareLongHeads) {
    const KeyCollator collator;
    const auto compare = [&](std::u16string_view a, std::u16string_view b) {
        return collator.Compare(a, b);
    };
    const std::u16string heads[] = {u"（品詞 （名詞 一般） （読み ）",
                                    u"亜唖娃阿哀愛挨姶逢葵茜穏悪握渥旭葦芦鯵梓圧斡扱宛"};
    std::mt19937 random(20270103);
    for (const std::u16string& head : heads) {
        std::vector<std::u16string> lines;
        std::vector<std::u16string> keys;
        for (int i = 0; i < 2000; ++i) {
            lines.push_back(u"line " + std::u16string(1, static_cast<char16_t>(0x4E00 + i)));
            // The tail's limit cycles from 1 to 7 pieces: i = 6 allows 7, i = 7 allows 1 again.
            // Short limits make repeated keys likely.
            keys.push_back(head + LookAlikeText(random, 1 + i % 7));
        }
        for (const std::int32_t tp : {-1, 1}) {
            // Rebuilt for each direction, so both sorts start from the same unsorted order.
            LineTable table = TableOf(lines, keys);
            std::vector<std::u16string_view> expectedLines = table.Lines();
            std::vector<std::u16string_view> expectedKeys = table.Keys();
            reference::QuickSort(expectedLines, expectedKeys, 0,
                                 static_cast<std::int32_t>(lines.size()) - 1, tp, compare);
            if (tp < 0) {
                SortAscending(table);
            } else {
                SortDescending(table);
            }
            ASSERT_EQ(table.Lines(), expectedLines) << "direction " << tp;
            ASSERT_EQ(table.Keys(), expectedKeys) << "direction " << tp;
        }
    }
}

}  // namespace
}  // namespace tavisk
