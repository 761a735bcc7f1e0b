// SPDX-License-Identifier: MIT
#include "core/streamed_filter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "core/document_form.h"
#include "core/line_command_on_bytes.h"
#include "tests/core/stress_pieces.h"

namespace tavisk {
namespace {

struct Filter {
    const char* name;
    bool keepMatching;
    std::int32_t column;
    std::u16string search;
    MatchMode mode;
};

// A few filters of each kind, for the inputs that are run many times over.
std::vector<Filter> FewFilters() {
    return {
        {"extract contains", true, 1, u"a", MatchMode::Contains},
        {"delete contains at column 3", false, 3, u"あ", MatchMode::Contains},
        {"extract prefix", true, 1, u"あ", MatchMode::Prefix},
        {"delete suffix at column 3", false, 3, u"b", MatchMode::Suffix},
        {"extract everything non-empty", true, 1, u"", MatchMode::Contains},
        {"extract exact", true, 1, u"a", MatchMode::Exact},
    };
}

// Both filters at two columns, with a search text in either encoding and an empty one.
std::vector<Filter> SomeFilters() {
    std::vector<Filter> filters;
    for (const bool keep : {true, false}) {
        for (const std::int32_t column : {1, 3}) {
            for (const std::u16string& search : {std::u16string(u"a"), std::u16string(u"あ")}) {
                for (const MatchMode mode :
                     {MatchMode::Contains, MatchMode::Prefix, MatchMode::Suffix}) {
                    filters.push_back({keep ? "extract" : "delete", keep, column, search, mode});
                }
            }
            filters.push_back(
                {keep ? "extract" : "delete", keep, column, u"", MatchMode::Contains});
        }
    }
    return filters;
}

StreamedFilterSettings SettingsOf(const Filter& filter, std::size_t blockSize) {
    StreamedFilterSettings settings;
    settings.line.columns.first = filter.column;
    settings.keepMatching = filter.keepMatching;
    settings.searchText = filter.search;
    settings.matchMode = filter.mode;
    settings.blockSize = blockSize;
    return settings;
}

// The filter on the whole input at once, in the form that its first block tells.
std::string InMemory(const std::string& bytes, const Filter& filter) {
    const std::size_t first = std::min(bytes.size(), FirstBlockSize);
    const DocumentForm form =
        DetectFirstBlockForm(std::string_view(bytes).substr(0, first), first == bytes.size());
    const std::string column = std::to_string(filter.column);
    return RunLineCommandOnBytes(
        bytes, std::u16string(column.begin(), column.end()),
        filter.keepMatching ? LineCommand::ExtractMatches : LineCommand::DeleteMatches,
        filter.search, filter.mode, {}, {}, form);
}

// Puts `block` into the filter, in as many reads as its room takes.
void Feed(StreamedFilter& streamed, std::string_view block) {
    while (!block.empty()) {
        const std::span<char> room = streamed.Room();
        const std::size_t count = std::min(room.size(), block.size());
        std::copy_n(block.data(), count, room.data());
        streamed.Took(count);
        block.remove_prefix(count);
    }
}

// The input cut before each of `cuts` (ascending), a pause after every block when `pauses`.
std::string Streamed(const std::string& bytes, const std::vector<std::size_t>& cuts,
                     const StreamedFilterSettings& settings, bool pauses = false) {
    std::string written;
    StreamedFilter streamed(settings, [&](std::string_view piece) { written += piece; });
    std::size_t from = 0;
    for (const std::size_t cut : cuts) {
        Feed(streamed, std::string_view(bytes).substr(from, cut - from));
        if (pauses) streamed.Pause();
        from = cut;
    }
    Feed(streamed, std::string_view(bytes).substr(from));
    streamed.Finish();
    return written;
}

// The input held by the caller in windows that end at `cuts`, as a mapped file is: each window
// goes on from the end of the lines taken before, and the first holds the first block.
std::string StreamedHeld(const std::string& bytes, const std::vector<std::size_t>& cuts,
                         const StreamedFilterSettings& settings) {
    std::string written;
    StreamedFilter streamed(settings, [&](std::string_view piece) { written += piece; });
    const std::string_view input(bytes);
    std::size_t offset = 0;
    for (const std::size_t cut : cuts) {
        if (cut <= offset || cut >= input.size() || (!streamed.Form() && cut < FirstBlockSize))
            continue;
        offset += streamed.TakeHeld(input.substr(offset, cut - offset));
    }
    streamed.FinishHeld(input.substr(offset));
    return written;
}

// Lines of ASCII that the filters keep and drop, about `size` bytes of them, each ended with
// `lineBreak`: the lines' lengths vary, so that breaks fall on every offset of a block.
std::string AsciiLines(std::size_t size, std::string_view lineBreak) {
    const char* const words[] = {"xa", "abc", "b", "", "zzzaa", "q"};
    std::string lines;
    for (std::size_t i = 0; lines.size() < size; ++i) {
        lines += words[i % 6];
        lines.append(i % 7, 'y');
        lines += lineBreak;
    }
    return lines;
}

// `before`, padded with ASCII lines so that `feature` begins `offset` bytes before `edge`,
// then the feature, then `after`.
std::string WithFeatureAt(std::size_t edge, std::size_t offset, std::string_view feature,
                          std::string_view after, std::string_view lineBreak,
                          std::string_view before = "") {
    std::string bytes(before);
    bytes += AsciiLines(edge - offset - bytes.size(), lineBreak);
    bytes.resize(edge - offset - lineBreak.size(), 'p');
    bytes += lineBreak;
    bytes += feature;
    bytes += after;
    return bytes;
}

struct EdgeCase {
    const char* name;
    std::string feature;  // what stands across the edge
    std::string after;
    std::string lineBreak;
    std::string before;  // at the very start
};

const EdgeCase kEdgeCases[] = {
    {"cr lf across the edge", "a\r\n", "abc\r\nxa\r\n", "\r\n", ""},
    {"lf across the edge", "a\n", "abc\nxa", "\n", ""},
    {"cr lf across the edge without final break", "b\r\n", "ab", "\r\n", ""},
    {"code page 932 character across the edge", "\x82\xa0\x82\xa0\r\n",
     "\x82\xa0\x62\r\nb\x82\xa0\r\n", "\r\n", ""},
    {"utf-8 character across the edge", "\xe3\x81\x82\xe3\x81\x82\n", "\xe3\x81\x82z\nyy\n", "\n",
     "\xe3\x81\x82\n"},
    {"utf-8 byte-order mark and a cut character", "a\xe3\x81\x82\r\n", "\xe3\x81\x82\r\n", "\r\n",
     "\xef\xbb\xbf"},
    {"code page 932 lead byte before the break at the edge", "\x82\r\n", "\x82\xa0\r\n", "\r\n",
     ""},
};

void PrintTo(const EdgeCase& row, std::ostream* out) { *out << row.name; }

class StreamedFilterEdgeTest : public testing::TestWithParam<EdgeCase> {};

// The feature at every offset near the first block's edge and near a later block's, the input
// cut at every offset near it: the result is the in-memory filter's.
TEST_P(StreamedFilterEdgeTest, GivesTheInMemoryResultForEveryCutNearAnEdge) {
    const EdgeCase& row = GetParam();
    constexpr std::size_t LaterBlock = 1000;
    for (const std::size_t edge : {FirstBlockSize, FirstBlockSize + 3 * LaterBlock}) {
        for (std::size_t offset = 0; offset <= row.feature.size(); ++offset) {
            const std::string bytes =
                WithFeatureAt(edge, offset, row.feature, row.after, row.lineBreak, row.before);
            for (const Filter& filter : FewFilters()) {
                const std::string expected = InMemory(bytes, filter);
                for (std::size_t cut = edge - 3; cut <= std::min(edge + 3, bytes.size()); ++cut) {
                    SCOPED_TRACE(testing::Message()
                                 << "edge " << edge << " offset " << offset << " cut " << cut << " "
                                 << filter.name << " column " << filter.column);
                    ASSERT_EQ(Streamed(bytes, {cut}, SettingsOf(filter, LaterBlock)), expected);
                    // Reads that end at the cut, and blocks worked off there.
                    ASSERT_EQ(Streamed(bytes, {cut - 1, cut}, SettingsOf(filter, cut)), expected);
                    ASSERT_EQ(StreamedHeld(bytes, {cut, cut + LaterBlock}, SettingsOf(filter, cut)),
                              expected);
                }
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, StreamedFilterEdgeTest, testing::ValuesIn(kEdgeCases),
                         [](const testing::TestParamInfo<EdgeCase>& info) {
                             std::string name = info.param.name;
                             std::replace_if(
                                 name.begin(), name.end(),
                                 [](char c) {
                                     return !std::isalnum(static_cast<unsigned char>(c));
                                 },
                                 '_');
                             return name;
                         });

// UTF-16 lines with a break across the first block's edge and across a later block's, and
// units whose bytes hold a break's bytes out of step (U+0D41 U+0A00 U+4100 in UTF-16LE is
// 41 0D 00 0A 00 41), and EUC-JP lines with a character across the edges: cut at every place
// near them, the in-memory result.
TEST(StreamedFilter, GivesTheInMemoryResultForUtf16AndEucJpAcrossTheEdges) {
    const auto utf16 = [](std::u16string_view text, bool bigEndian) {
        std::string bytes = bigEndian ? "\xfe\xff" : "\xff\xfe";
        for (const char16_t unit : text) {
            const char high = static_cast<char>(unit >> 8), low = static_cast<char>(unit & 0xFF);
            bytes += bigEndian ? high : low;
            bytes += bigEndian ? low : high;
        }
        return bytes;
    };
    constexpr std::size_t LaterBlock = 1000;
    const std::size_t edges[] = {FirstBlockSize, FirstBlockSize + 3 * LaterBlock};
    std::u16string units;
    while (units.size() * 2 < FirstBlockSize + 4 * LaterBlock) {
        const std::size_t n = units.size();
        units += n % 3 == 0 ? u"a\u0d41\u0a00\u4100" : n % 3 == 1 ? u"\u3042b" : u"xa";
        units += n % 5 == 0 ? u"\n" : u"\r\n";
    }
    std::string eucJp;
    for (std::size_t i = 0; eucJp.size() < FirstBlockSize + 4 * LaterBlock; ++i) {
        eucJp += i % 2 ? "\xa4\xa2"
                         "a\n"
                       : "b\xb4\xc1\xa4\xa2\n";
    }
    const struct {
        const char* name;
        std::string bytes;
        std::u16string search;
    } rows[] = {
        {"utf-16le", utf16(units, false), u"a"},
        {"utf-16be", utf16(units, true), u"\u3042"},
        {"euc-jp", eucJp, u"\u3042"},
    };
    for (const auto& row : rows) {
        for (const bool keep : {true, false}) {
            const Filter filter{keep ? "extract" : "delete", keep, 1, row.search,
                                MatchMode::Contains};
            const std::string expected = InMemory(row.bytes, filter);
            for (const std::size_t edge : edges) {
                for (std::size_t cut = edge - 5; cut <= edge + 5; ++cut) {
                    SCOPED_TRACE(testing::Message()
                                 << row.name << " " << filter.name << " cut " << cut);
                    ASSERT_EQ(Streamed(row.bytes, {cut}, SettingsOf(filter, LaterBlock)), expected);
                    ASSERT_EQ(Streamed(row.bytes, {cut - 1, cut}, SettingsOf(filter, cut)),
                              expected);
                    ASSERT_EQ(
                        StreamedHeld(row.bytes, {cut, cut + LaterBlock}, SettingsOf(filter, cut)),
                        expected);
                }
            }
        }
    }
}

// Short inputs, whole in the first block, in every way of cutting them into reads.
TEST(StreamedFilter, GivesTheInMemoryResultForShortInputsInEveryCut) {
    const struct {
        const char* name;
        std::string bytes;
    } rows[] = {
        {"empty", ""},
        {"one line without a break", "abc"},
        {"breaks only", "\r\n\r\n"},
        {"no final break, last line dropped", "abc\r\nxyz"},
        {"lone cr at the end", "abc\r\nab\r"},
        {"utf-8 byte-order mark alone", "\xef\xbb\xbf"},
        {"utf-8 byte-order mark and lines",
         "\xef\xbb\xbf"
         "a\xe3\x81\x82\nb\n"},
        {"code page 932 lines", "\x82\xa0\x61\r\n\x82\xa0\r\n\x82\r\nb"},
        {"lf lines", "a\nb\n\nab"},
    };
    for (const auto& row : rows) {
        for (const Filter& filter : SomeFilters()) {
            const std::string expected = InMemory(row.bytes, filter);
            for (std::size_t blockSize = 1; blockSize <= row.bytes.size() + 1; ++blockSize) {
                for (std::size_t cut = 0; cut <= row.bytes.size(); ++cut) {
                    SCOPED_TRACE(testing::Message() << row.name << " block " << blockSize << " cut "
                                                    << cut << " " << filter.name);
                    ASSERT_EQ(Streamed(row.bytes, {cut}, SettingsOf(filter, blockSize)), expected);
                }
            }
        }
    }
}

// Random documents of stress pieces in random blocks: the in-memory result in the first
// block's form.
TEST(StreamedFilter, GivesTheInMemoryResultForRandomDocumentsInRandomBlocks) {
    std::mt19937 random(26);
    const std::vector<Filter> filters = SomeFilters();
    // Most inputs are longer than the first block, whose form holds for the rest.
    for (int round = 0; round < 20; ++round) {
        std::string bytes;
        const std::size_t size = round % 2 == 0 ? 3000 : FirstBlockSize + 5000;
        const bool lf = round % 4 >= 2;
        while (bytes.size() < size) {
            const char* piece = StressPieces[random() % std::size(StressPieces)];
            bytes += lf && std::string_view(piece) == "\r\n" ? "\n" : piece;
        }
        std::vector<std::size_t> cuts;
        for (std::size_t at = random() % 500; at < bytes.size(); at += 1 + random() % 9000)
            cuts.push_back(at);
        const Filter& filter = filters[random() % filters.size()];
        SCOPED_TRACE(testing::Message() << "round " << round << " " << filter.name);
        const std::string expected = InMemory(bytes, filter);
        ASSERT_EQ(Streamed(bytes, cuts, SettingsOf(filter, 1 + random() % 4000)), expected);
        ASSERT_EQ(StreamedHeld(bytes, cuts, SettingsOf(filter, 1 << 20)), expected);
    }
}

// Pauses before the first block is whole tell the form from what has come, once a line has
// ended; the result is the in-memory one in that form. Where the result is not seen until the
// end, the join's rule holds at the end as ever.
TEST(StreamedFilter, PausesChangeNoByteOfTheResult) {
    const std::string bytes = "abc\r\nxyz\r\n\x82\xa0\x61\r\nb\r\nq";
    for (const Filter& filter : SomeFilters()) {
        for (std::size_t cut = 0; cut <= bytes.size(); ++cut) {
            SCOPED_TRACE(testing::Message() << "cut " << cut << " " << filter.name);
            ASSERT_EQ(Streamed(bytes, {cut}, SettingsOf(filter, 1 << 20), true),
                      InMemory(bytes, filter));
        }
    }
}

// A line that arrives is answered at the pause that follows it, before the input ends.
TEST(StreamedFilter, APauseWritesTheLinesThatHaveEnded) {
    const struct {
        const char* name;
        bool wholeLines;
        std::string atPause;
        std::string atEnd;
    } rows[] = {
        {"held break when the result is seen only at the end", false, "ERR 1", "ERR 1\nERR 3"},
        {"whole line when the result is seen as it is written", true, "ERR 1\n", "ERR 1\nERR 3"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Filter filter{"extract", true, 1, u"ERR", MatchMode::Prefix};
        StreamedFilterSettings settings = SettingsOf(filter, 1 << 20);
        settings.wholeLinesAtPause = row.wholeLines;
        std::string written;
        StreamedFilter streamed(settings, [&](std::string_view piece) { written += piece; });
        Feed(streamed, "ERR 1\nok 2\nERR");
        streamed.Pause();
        EXPECT_EQ(written, row.atPause);
        Feed(streamed, " 3");
        streamed.Pause();
        EXPECT_EQ(written, row.atPause) << "a line that has not ended is not answered";
        streamed.Finish();
        EXPECT_EQ(written, row.atEnd);
    }
}

// The join would take the break of the last kept line off again when the input ends in a line
// without a break that is not kept; once written at a pause, it stays.
TEST(StreamedFilter, ABreakWrittenAtAPauseIsNeverTakenBack) {
    Filter filter{"extract", true, 1, u"ERR", MatchMode::Prefix};
    StreamedFilterSettings settings = SettingsOf(filter, 1 << 20);
    settings.wholeLinesAtPause = true;
    std::string written;
    StreamedFilter streamed(settings, [&](std::string_view piece) { written += piece; });
    Feed(streamed, "ERR 1\n");
    streamed.Pause();
    Feed(streamed, "ok 2");
    streamed.Finish();
    EXPECT_EQ(written, "ERR 1\n");
    EXPECT_EQ(InMemory("ERR 1\nok 2", filter), "ERR 1");
}

// A byte-order mark alone, then a pause: nothing is told yet, for no line has ended; the mark
// is written in front of the first lines.
TEST(StreamedFilter, AByteOrderMarkAloneWaitsForTheFirstLine) {
    Filter filter{"delete", false, 1, u"zz", MatchMode::Contains};
    std::string written;
    StreamedFilter streamed(SettingsOf(filter, 1 << 20),
                            [&](std::string_view piece) { written += piece; });
    Feed(streamed, "\xef\xbb\xbf");
    streamed.Pause();
    EXPECT_FALSE(streamed.Form().has_value());
    EXPECT_EQ(written, "");
    Feed(streamed, "a\xe3\x81\x82\n");
    streamed.Pause();
    ASSERT_TRUE(streamed.Form().has_value());
    EXPECT_EQ(*streamed.Form(), (DocumentForm{TextEncoding::Utf8, true, LineBreak::Lf}));
    EXPECT_EQ(written,
              "\xef\xbb\xbf"
              "a\xe3\x81\x82");
    streamed.Finish();
    EXPECT_EQ(written,
              "\xef\xbb\xbf"
              "a\xe3\x81\x82\n");
}

// The first block's form holds for the rest: a later part that reads otherwise keeps its bytes,
// and what was written stays as it was.
TEST(StreamedFilter, TheFirstBlocksFormHoldsForTheRest) {
    const struct {
        const char* name;
        std::string first;
        std::string lineBreak;
        std::string later;
        DocumentForm form;
    } rows[] = {
        {"invalid utf-8 after a valid start",
         "\xe3\x81\x82\n",
         "\n",
         "Rodr\xedguez\n\xc3\n",
         {TextEncoding::Utf8, false, LineBreak::Lf}},
        {"utf-8 after an ascii start",
         "abc\r\n",
         "\r\n",
         "\xe3\x81\x82\r\n",
         {TextEncoding::CodePage932, false, LineBreak::CrLf}},
        {"cr lf after an lf start",
         "abc\n",
         "\n",
         "x\r\ny\r\n",
         {TextEncoding::CodePage932, false, LineBreak::Lf}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        std::string bytes = row.first + AsciiLines(FirstBlockSize, row.lineBreak);
        bytes.resize(FirstBlockSize);
        bytes += row.later;
        bytes += row.later;
        Filter keepAll{"delete", false, 1, u"nothing like it", MatchMode::Contains};
        std::string written;
        StreamedFilter streamed(SettingsOf(keepAll, 4096),
                                [&](std::string_view piece) { written += piece; });
        Feed(streamed, bytes);
        streamed.Finish();
        EXPECT_EQ(*streamed.Form(), row.form);
        EXPECT_EQ(written, bytes) << "every byte is kept";
    }
}

// However large the input, the room never grows beyond the block (or the first block) while
// lines are shorter than it.
TEST(StreamedFilter, HoldsNoMoreThanABlock) {
    Filter filter{"extract", true, 1, u"a", MatchMode::Contains};
    const std::size_t blockSize = 256 * 1024;
    StreamedFilter streamed(SettingsOf(filter, blockSize), [](std::string_view) {});
    const std::string lines = AsciiLines(1 << 20, "\r\n");
    for (int i = 0; i < 64; ++i) {
        Feed(streamed, lines);
        ASSERT_LE(streamed.Room().size(), blockSize);
    }
    streamed.Finish();
}

// A line longer than the block is held whole while it lasts; a window that holds no whole
// line is given again, larger.
TEST(StreamedFilter, ALineLongerThanTheBlockIsKeptWhole) {
    const std::string bytes = "a\n" + std::string(300000, 'a') + "b\nab\n";
    Filter filter{"extract", true, 1, u"ab", MatchMode::Contains};
    EXPECT_EQ(Streamed(bytes, {100, 70000, 200000}, SettingsOf(filter, 1000)), bytes.substr(2));
    EXPECT_EQ(StreamedHeld(bytes, {70000, 200000}, SettingsOf(filter, 1000)), bytes.substr(2));
}

}  // namespace
}  // namespace tavisk

namespace tavisk {
namespace {

// The command-line tool's options through the streamed filter: NUL records, folded keys,
// regular expressions and key ranges give, in any blocks, what the filter on the whole input
// gives.
TEST(StreamedFilter, GivesTheInMemoryResultWithTheToolsOptionsInRandomBlocks) {
    // Piece 7 stands for a NUL.
    const char* const pieces[] = {"a", "A", "ｱ", "ア", "あ", "\n", "\r\n", "", "1", ","};
    std::mt19937 random(26);
    int keptSome = 0;  // rounds whose result is neither empty nor the whole input
    // Most inputs are longer than the first block, whose form holds for the rest.
    for (int round = 0; round < 20; ++round) {
        std::string bytes;
        const int length = std::uniform_int_distribution<int>(0, 60000)(random);
        for (int i = 0; i < length; ++i) {
            const std::size_t piece =
                std::uniform_int_distribution<std::size_t>(0, std::size(pieces) - 1)(random);
            bytes += piece == 7 ? std::string(1, '\0') : std::string(pieces[piece]);
        }
        StreamedFilterSettings settings;
        settings.line.zeroTerminated = round % 2 == 0;
        settings.line.ignoreCase = round % 3 == 0;
        settings.line.regularExpression = round % 4 == 1;
        if (round % 5 == 0) settings.line.columns = {2, 4};
        if (round % 5 == 1) settings.line.fields = KeyFields{U',', 2, 2};
        settings.keepMatching = round % 2 == 1;
        const std::u16string search = settings.line.regularExpression ? u"^(a|ア)" : u"あ";
        settings.searchText = search;
        settings.matchMode = MatchMode::Contains;
        settings.blockSize = 97;
        SCOPED_TRACE(testing::Message() << "round " << round);
        const std::size_t first = std::min(bytes.size(), FirstBlockSize);
        const DocumentForm form =
            DetectFirstBlockForm(std::string_view(bytes).substr(0, first), first == bytes.size());
        std::string expected;
        std::string whole = bytes;
        WriteLineCommandOnBytes(
            std::span<char>(whole), settings.line,
            settings.keepMatching ? LineCommand::ExtractMatches : LineCommand::DeleteMatches,
            search, settings.matchMode, [&](std::string_view piece) { expected += piece; }, {}, {},
            form);
        std::vector<std::size_t> cuts;
        for (std::size_t at = 0; at < bytes.size();
             at += std::uniform_int_distribution<std::size_t>(1, 30000)(random)) {
            cuts.push_back(at);
        }
        ASSERT_EQ(Streamed(bytes, cuts, settings), expected);
        keptSome += !expected.empty() && expected.size() < bytes.size();
    }
    EXPECT_GE(keptSome, 15);
}

}  // namespace
}  // namespace tavisk
