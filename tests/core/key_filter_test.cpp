// SPDX-License-Identifier: MIT
#include "core/key_filter.h"

#include <gtest/gtest.h>

#include <string>

namespace tavisk {
namespace {

using Filter = void (*)(LineTable&, std::u16string_view, MatchMode);

// Builds a table, filters it in place and joins what is left. The text is taken by value, so each
// call starts from an unfiltered document. The caption gives the key's first column as text: with
// "2" the lines "xa" and "ay" have the keys "a" and "y".
std::u16string RunFilter(Filter filter, std::u16string text, std::u16string_view caption,
                         std::u16string_view search, MatchMode mode) {
    LineTable table = BuildLineTable(std::move(text), caption);
    filter(table, search, mode);
    return JoinLineTable(table);
}

TEST(KeyFilter, KeepsOrDeletesTheLinesWhoseKeyMatches) {
    struct Case {
        const char* name;
        std::u16string text;
        // Becomes a string view in the call, so it must not be null.
        const char16_t* caption;
        std::u16string search;
        MatchMode mode;
        // Usually the complement of `deleted`, but not for mode None or a mode outside the known
        // ones: there both filters leave the document whole.
        std::u16string extracted;
        std::u16string deleted;
    };
    // An empty key matches nothing, not even an empty search text. So "a", an empty line and "b"
    // searched for "" by Contains give "a" and "b" when extracted, and the empty line when
    // deleted. A column beyond a line's end gives such an empty key too.
    const Case cases[] = {
        {"contains is case-sensitive", u"abc\r\nxyz\r\nA", u"1", u"a", MatchMode::Contains, u"abc",
         u"xyz\r\nA"},
        {"no folding of width", u"ａ\r\na", u"1", u"a", MatchMode::Contains, u"a", u"ａ"},
        {"prefix", u"abc\r\nxab\r\nab", u"1", u"ab", MatchMode::Prefix, u"abc\r\nab", u"xab"},
        {"suffix, wherever else the text occurs", u"xab\r\nabab\r\nabx", u"1", u"ab",
         MatchMode::Suffix, u"xab\r\nabab", u"abx"},
        {"exact", u"ab\r\nabc\r\nAB", u"1", u"ab", MatchMode::Exact, u"ab", u"abc\r\nAB"},
        {"key from the column", u"xa\r\nay", u"2", u"a", MatchMode::Prefix, u"xa", u"ay"},
        {"empty search text is in every non-empty key", u"a\r\n\r\nb\r\n", u"1", u"",
         MatchMode::Contains, u"a\r\nb\r\n", u"\r\n"},
        {"empty search text is a prefix of every non-empty key", u"a\r\n\r\nb", u"1", u"",
         MatchMode::Prefix, u"a\r\nb", u""},
        {"empty search text is a suffix of every non-empty key", u"a\r\n\r\nb", u"1", u"",
         MatchMode::Suffix, u"a\r\nb", u""},
        {"empty search text equals no key", u"a\r\n\r\nb", u"1", u"", MatchMode::Exact, u"",
         u"a\r\n\r\nb"},
        {"no line kept empties the document", u"a\r\nb\r\n", u"1", u"z", MatchMode::Contains, u"",
         u"a\r\nb\r\n"},
        {"column beyond every line: contains", u"abc\r\ndef", u"10", u"", MatchMode::Contains, u"",
         u"abc\r\ndef"},
        {"column beyond every line: exact", u"abc\r\ndef", u"10", u"abc", MatchMode::Exact, u"",
         u"abc\r\ndef"},
        {"kept lines keep their order, empty lines too", u"b\r\n\r\na\r\nb\r\nc", u"1", u"b",
         MatchMode::Contains, u"b\r\nb", u"\r\na\r\nc"},
        {"mode -1 keeps every line", u"abc\r\nxyz", u"1", u"a", MatchMode::None, u"abc\r\nxyz",
         u"abc\r\nxyz"},
        {"unknown mode keeps every line", u"abc\r\nxyz\r\n", u"1", u"a", static_cast<MatchMode>(4),
         u"abc\r\nxyz\r\n", u"abc\r\nxyz\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RunFilter(ExtractMatches, c.text, c.caption, c.search, c.mode), c.extracted);
        EXPECT_EQ(RunFilter(DeleteMatches, c.text, c.caption, c.search, c.mode), c.deleted);
    }
}

TEST(KeyFilter, ContainsFindsTheTextAtEveryPlaceOfALongKey) {
    // The other line has the text's first and last units in place, but not its middle.
    const std::u16string nearMiss = u"\r\nxxaxcxxxxxxxxxxxxxxxxxabxbc\r\n";
    // The last place is 21 because the key has 24 units and the text takes three: 21 + 3 = 24 puts
    // it flush with the key's end.
    for (std::size_t place = 0; place <= 21; ++place) {
        SCOPED_TRACE(place);
        std::u16string key(24, u'x');
        key.replace(place, 3, u"abc");
        // The other line also holds "abxbc", where both halves of the text occur but never joined,
        // so a search that checks only two neighbouring units would keep it.
        EXPECT_EQ(RunFilter(ExtractMatches, key + nearMiss, u"1", u"abc", MatchMode::Contains),
                  key + u"\r\n");
        // A text of one unit is its own first and last unit, a case that a search comparing both
        // ends has to handle as well. The other line has no q and must drop out.
        std::u16string oneUnit(24, u'x');
        oneUnit[place] = u'q';
        EXPECT_EQ(RunFilter(ExtractMatches, oneUnit + nearMiss, u"1", u"q", MatchMode::Contains),
                  oneUnit + u"\r\n");
    }
}

TEST(KeyFilter, LeavesTheShapeThatTheJoinExpects) {
    // With no match the list is not left empty: it holds one empty view, which joins to an empty
    // document.
    LineTable none = BuildLineTable(u"a\r\nb", u"1");
    ExtractMatches(none, u"z", MatchMode::Contains);
    EXPECT_EQ(none.Lines(), std::vector<std::u16string_view>{u""});

    // Where a line stays, the empty view follows it as a closing entry. Code that walks the lines
    // after filtering must not count that entry as a kept line.
    LineTable some = BuildLineTable(u"a\r\nb", u"1");
    DeleteMatches(some, u"a", MatchMode::Contains);
    EXPECT_EQ(some.Lines(), (std::vector<std::u16string_view>{u"b", u""}));
}

}  // namespace
}  // namespace tavisk
