// SPDX-License-Identifier: MIT
// The filters on bytes find the lines to decode by a byte search for the forms of the search
// text. Each result is held against the filter on every decoded key, line by line: a search that
// missed one form of a character, a key cut inside a character or a line that encoding changes
// would lose or keep a line there.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "core/ansi.h"
#include "core/key_filter.h"
#include "core/line_command_on_bytes.h"
#include "core/line_table.h"
#include "core/search_bytes.h"
#include "tests/core/lines_as_read.h"
#include "tests/core/stress_pieces.h"

namespace tavisk {
namespace {

// Decode, the filter on every key of the line table, encode.
std::string FilteredKeyByKey(const std::string& bytes, std::u16string_view caption,
                             LineCommand command, std::u16string_view search, MatchMode mode) {
    LineTable table = BuildLineTable(DecodeAnsi(bytes), caption);
    if (command == LineCommand::ExtractMatches) {
        ExtractMatches(table, search, mode);
    } else {
        DeleteMatches(table, search, mode);
    }
    return EncodeAnsi(JoinLineTable(table));
}

void ExpectSameAsKeyByKey(const std::string& bytes, std::u16string_view caption,
                          std::u16string_view search, MatchMode mode) {
    for (const LineCommand command : {LineCommand::ExtractMatches, LineCommand::DeleteMatches}) {
        SCOPED_TRACE(command == LineCommand::ExtractMatches ? "extract" : "delete");
        const std::string expected = FilteredKeyByKey(bytes, caption, command, search, mode);
        // One part, and parts of a few lines each where there are cores for them. The lines
        // keep their own bytes: read and written again, they are what the window writes.
        for (const BytesCommandTuning tuning : {BytesCommandTuning{}, BytesCommandTuning{1, 3}}) {
            const std::string kept =
                RunLineCommandOnBytes(bytes, caption, command, search, mode, {}, tuning);
            ASSERT_EQ(EncodeAnsi(DecodeAnsi(kept)), expected)
                << "mode " << static_cast<int>(mode) << ", " << tuning.linesPerPart
                << " lines a part";
            ExpectLinesAsRead(bytes, kept, DocumentForm{});
        }
    }
}

TEST(AnsiKeyFilter, KeepsWhatTheFilterOnEveryKeyKeeps) {
    struct Case {
        const char* name;
        std::string bytes;
        const char16_t* caption;
        std::u16string search;
    };
    const Case cases[] = {
        {"the search text's form", "\x82\xa0x\r\nx\r\n\x82\xa2\x82\xa0\r\n", u"1", u"あ"},
        {"a duplicate code in its other form", "\xed\x40\r\n\xfa\x5c\r\nx\r\n", u"1", u"纊"},
        {"a character of three forms", "\x81\xca\r\n\xee\xf9\r\n\xfa\x54\r\nx\r\n", u"1", u"￢"},
        {"one form of each in a longer text", "a\xed\x40\x87\x90z\r\na\xfa\x5c\x81\xe0z\r\n", u"1",
         u"a纊≒z"},
        {"more forms than are searched for at once",
         "\xed\x40\xfa\x5c\xed\x40\xfa\x5c\r\n\xfa\x5c\xfa\x5c\xfa\x5c\xfa\x5c\r\n", u"1",
         u"纊纊纊纊"},
        {"the search text's bytes across two characters", "\x83\x82\xa0\r\n\x82\xa0\r\n", u"1",
         u"あ"},
        {"a key that reads the search text's bytes otherwise than its line",
         "x\x88\x9f\x82\xa0\r\n\x82\xa0\r\n", u"3", u"あ"},
        {"a key cut inside a character, read from the column as the search text",
         "\x83\x82\xa0\r\n\x82\xa0\r\n", u"2", u"あ"},
        {"a key read as the search text where the line holds a duplicate code inside it",
         "\x83\x82\xed\x40\r\n\x82\xed\r\n", u"2", u"わ"},
        {"runs of lead bytes before the search text, in pairs that are characters or not",
         "\x88\x9f\x82\xa0\r\n\x88\x88\x82\xa0\r\n\x88\x83\x82\xa0\r\nx\x88\x88\x88\x82\xa0\r\n",
         u"1", u"あ"},
        {"the search text's bytes across the column", "\x82\xa0\x82\xa0\r\n", u"2", u"あ"},
        {"the trail byte of ア read on its own", "\x83\x41\r\nA\r\n", u"2", u"A"},
        {"a character read across two of the line's", "x\x88\x9f\x82\xa0\r\n", u"3", u"氓"},
        {"a duplicate code in its other form read only from the column", "x\x88\xed\x40\r\n", u"3",
         u"纊"},
        {"a lone lead byte's escape", "\x82\r\n\x82\xa0\r\n\x82z\r\n", u"1", u"\xDC82"},
        {"a lead byte left alone at the end of a key", "a\x88\r\na\x88\x9f\r\n", u"2", u"\xDC88"},
        {"a byte that begins no character", "\x80\xa0\xfd\r\nx\r\n", u"1", u"\xDCA0"},
        {"a duplicate code before the column", "\xed\x40x\r\n\xed\x40y\r\n", u"3", u"x"},
        {"a duplicate code across the column", "x\xed\x40\r\nx\xfa\x5c\r\n", u"3", u"\\"},
        {"a duplicate code cut by the column, whose other trail byte is a lead byte",
         "\xed\x64\x82\xa0\r\n\x82\xa0\r\n", u"2", u"あ"},
        {"a key read out of step with its line from a duplicate code cut by the column",
         "\xed\x87\x81\x82\xa0\r\n\x82\xa0\r\n", u"2", u"あ"},
        {"encoding reads a lone lead byte with the next pair", "\x84\xee\xf9\r\n\x84\x81\xca\r\n",
         u"1", u"\x0430"},
        {"encoding rewrites a pair, and the characters after it are read anew",
         "\x82\xfa\x5b\x82\xa0\r\n\x82\xa0\r\n", u"1", u"あ"},
        {"a lone CR in the search text", "a\rb\r\nab\r\n\r\r\n", u"1", u"\r"},
        {"a break in the search text", "a\r\nb\r\n", u"1", u"a\r\nb"},
        {"no final break", "ab\r\nb\r\nab", u"1", u"a"},
        {"no final break, last line not kept", "ab\r\nb\r\nb", u"1", u"a"},
        {"the key is the whole search text", "ab\r\nab\r\nxab\r\naba", u"1", u"ab"},
        {"keys from column 10", "123456789ab\r\nab\r\n12345678ab\r\n123456789\r\n", u"10", u"ab"},
        {"a column beyond every line", "ab\r\nab\r\n", u"99", u"ab"},
        {"a character without a form", "a\r\n?\r\n", u"1", u"€"},
        {"an empty search text", "a\r\n\r\nb\xed\x40\r\n", u"1", u""},
        {"an empty document", "", u"1", u"a"},
    };
    for (const Case& c : cases) {
        for (const MatchMode mode : EveryMatchMode) {
            SCOPED_TRACE(c.name);
            ExpectSameAsKeyByKey(c.bytes, c.caption, c.search, mode);
        }
    }
}

// Bytes equal to a duplicate code's lead byte are most often the trail bytes of other
// characters. Where a run of lead bytes stands before one, the run is read in pairs from its
// start, and whether the byte ends a pair or begins a character depends on the run's length and
// on whether its pairs are characters. Each run is put at every place around the first 64 bytes
// of a line, so that it also begins before them or reaches across their end.
TEST(AnsiKeyFilter, ReadsRunsOfLeadBytesBeforeADuplicateCodeFromTheirStart) {
    struct Case {
        const char* name;
        std::string run;  // before ED 40, the other form of 纊
    };
    const Case cases[] = {
        {"a lead byte whose pair ends with it", "\x82"},
        {"two lead bytes that are a character", "\x88\x9f"},
        {"three lead bytes in pairs that are characters", "\x88\x9f\x82"},
        {"three lead bytes whose first pair is no character", "\x82\xf2\x82"},
        {"a byte in the lead ranges that is no lead byte", "\x85"},
        {"a lead byte left alone before one that is no lead byte", "\x88\x85\x82"},
        {"five lead bytes whose last pair is no character", "\x88\x9f\x88\x9f\xfc"},
    };
    for (const Case& c : cases) {
        for (std::size_t before = 0; before <= 70; ++before) {
            SCOPED_TRACE(testing::Message() << c.name << ", " << before << " bytes before");
            const std::string line = std::string(before, 'a') + c.run + "\xed\x40z";
            const std::string bytes = "x\r\n" + line + "\r\n" + line + line + "\r\nx";
            for (const MatchMode mode : EveryMatchMode) {
                if (mode == MatchMode::None) continue;
                ExpectSameAsKeyByKey(bytes, u"1", u"纊", mode);
                ExpectSameAsKeyByKey(bytes, u"1", u"q", mode);
            }
        }
    }
}

// Parts of many lines, whose long runs of kept lines go out from where they stand in the
// document and whose lines decided on their decoded keys from copies, in order, the break after
// the last one taken off where the document has none.
TEST(AnsiKeyFilter, KeepsLongRunsOfLinesInEveryPart) {
    std::string bytes;
    for (int line = 0; line < 30000; ++line) {
        bytes += "line " + std::to_string(line);
        if (line % 9999 == 0) bytes += "\x82\xa0";
        if (line % 7001 == 0) bytes += "\xed\x40";
        bytes += "\r\n";
    }
    bytes += "last \x82\xa0";
    for (const LineCommand command : {LineCommand::ExtractMatches, LineCommand::DeleteMatches}) {
        const std::string expected =
            FilteredKeyByKey(bytes, u"1", command, u"あ", MatchMode::Contains);
        const std::string kept = RunLineCommandOnBytes(
            bytes, u"1", command, u"あ", MatchMode::Contains, {}, BytesCommandTuning{2000, 3});
        EXPECT_EQ(EncodeAnsi(DecodeAnsi(kept)), expected);
        ExpectLinesAsRead(bytes, kept, DocumentForm{});
    }
}

TEST(AnsiKeyFilter, FindsEveryFormOfADuplicateCode) {
    // 纊 is ED 40 and FA 5C; the result holds each line with the bytes it was read with.
    const std::string bytes = "\xed\x40\r\nx\r\n\xfa\x5c\r\n";
    EXPECT_EQ(RunLineCommandOnBytes(bytes, u"1", LineCommand::ExtractMatches, u"纊"),
              "\xed\x40\r\n\xfa\x5c\r\n");
    EXPECT_EQ(RunLineCommandOnBytes(bytes, u"1", LineCommand::DeleteMatches, u"纊"), "x\r\n");
}

TEST(AnsiKeyFilter, SearchBytesHoldEveryFormOfThePiece) {
    const SearchBytes search = SearchBytesFor(u"纊");
    ASSERT_TRUE(search.possible);
    EXPECT_NE(std::find(search.patterns.begin(), search.patterns.end(), "\xed\x40"),
              search.patterns.end());
    EXPECT_NE(std::find(search.patterns.begin(), search.patterns.end(), "\xfa\x5c"),
              search.patterns.end());
    EXPECT_FALSE(SearchBytesFor(u"€").possible);
    EXPECT_TRUE(SearchBytesFor(u"").patterns.empty());
}

// Random documents of the characters that make a byte search go wrong, searched for texts cut
// from their own keys, so that many lines match, and for a few fixed ones.
TEST(AnsiKeyFilter, KeepsWhatTheFilterOnEveryKeyKeepsForRandomDocuments) {
    const auto& pieces = StressPieces;
    const char16_t* const captions[] = {u"1", u"2", u"3", u"5", u"10"};
    const std::u16string fixed[] = {u"", u"a", u"あ", u"纊", u"≒", u"￢", u"\xDC82", u"A"};
    std::mt19937 random(11);
    const auto below = [&](std::size_t n) {
        return std::uniform_int_distribution<std::size_t>(0, n - 1)(random);
    };
    for (int round = 0; round < 100; ++round) {
        std::string bytes;
        const std::size_t length = below(120);
        for (std::size_t i = 0; i < length; ++i) bytes += pieces[below(std::size(pieces))];
        const char16_t* caption = captions[below(std::size(captions))];
        std::vector<std::u16string> searches = {fixed[below(std::size(fixed))]};
        const LineTable table = BuildLineTable(DecodeAnsi(bytes), caption);
        for (int k = 0; k < 3 && !table.Keys().empty(); ++k) {
            const std::u16string_view key = table.Keys()[below(table.Keys().size())];
            const std::size_t start = below(key.size() + 1);
            searches.emplace_back(key.substr(start, below(key.size() - start + 1)));
        }
        for (const std::u16string& search : searches) {
            SCOPED_TRACE(testing::Message()
                         << "round " << round << ", search of " << search.size() << " units");
            for (const MatchMode mode : EveryMatchMode) {
                ExpectSameAsKeyByKey(bytes, caption, search, mode);
            }
        }
    }
}

}  // namespace
}  // namespace tavisk
