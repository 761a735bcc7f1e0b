// SPDX-License-Identifier: MIT
#include "core/sorted_runs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "core/document_form.h"
#include "core/document_lines.h"
#include "tests/core/lines_as_read.h"
#include "tests/core/stress_pieces.h"
#include "tests/shared/stable_sort_reference.h"

namespace tavisk {
namespace {

// The runs of blocks of about `blockSize` bytes of whole lines, merged `fanIn` at a time
// until one merge gives the result, each run read back `readSize` bytes at a time.
std::string StableSortInRuns(const std::string& bytes, std::int32_t column, SortOrder direction,
                             const DocumentForm& form, std::size_t blockSize, std::size_t fanIn,
                             std::size_t readSize) {
    const std::size_t mark = PreambleSize(bytes, form);
    SortedRunSettings settings{{}, direction, {form.encoding, false, form.lineBreak}};
    settings.line.columns.first = column;
    const std::string_view lineBreak = LineEndOf(settings);
    // Where the line that holds `at` ends, with its break (a UTF-16 break at an even place).
    const auto lineEndAfter = [&](std::size_t at) {
        for (std::size_t k = bytes.find(lineBreak, at); k != bytes.npos;
             k = bytes.find(lineBreak, k + 1)) {
            if (!IsUtf16(form.encoding) || (k - mark) % 2 == 0) return k + lineBreak.size();
        }
        return bytes.size();
    };
    std::vector<std::string> runs;
    std::vector<bool> tableCoded;
    SortedRunScratch scratch;  // kept from run to run, as each thread of the tool keeps its own
    for (std::size_t from = mark; from < bytes.size();) {
        // Whole lines, until the block holds blockSize bytes or more.
        std::size_t end = from;
        do {
            end = lineEndAfter(end);
        } while (end - from < blockSize && end < bytes.size());
        std::string block = bytes.substr(from, end - from);
        runs.emplace_back();
        const SortedRun made = AppendSortedRun(block, settings, runs.back(), scratch);
        tableCoded.push_back(made.tableCoded);
        // Once a run needs the collator, every run after it is coded by it.
        settings.tableCodes = settings.tableCodes && made.tableCoded;
        from = end;
    }
    const auto readerOf = [&](const std::string& run) {
        return std::make_unique<RunReader>(
            [&run, done = std::size_t{0}](char* into, std::size_t count) mutable {
                const std::size_t got = std::min(count, run.size() - done);
                std::copy_n(run.data() + done, got, into);
                done += got;
                return got;
            },
            readSize);
    };
    // The runs before that are coded by the collator too, before any merge.
    for (std::size_t r = 0; r < runs.size() && !settings.tableCodes; ++r) {
        if (!tableCoded[r]) continue;
        const std::unique_ptr<RunReader> reader = readerOf(runs[r]);
        std::string recoded;
        AppendCollatorCodedRun(*reader, settings, recoded);
        runs[r] = std::move(recoded);
    }
    const auto merge = [&](std::span<const std::string> group, const auto& take) {
        std::vector<std::unique_ptr<RunReader>> readers;
        std::vector<RunReader*> pointers;
        for (const std::string& run : group) {
            readers.push_back(readerOf(run));
            pointers.push_back(readers.back().get());
        }
        MergeRuns(pointers, direction, take);
    };
    while (runs.size() > fanIn) {
        std::vector<std::string> merged;
        for (std::size_t g = 0; g < runs.size(); g += fanIn) {
            merged.emplace_back();
            merge(std::span(runs).subspan(g, std::min(fanIn, runs.size() - g)),
                  [&](std::string_view code, std::string_view line) {
                      AppendRecord(code, line, merged.back());
                  });
        }
        runs = std::move(merged);
    }
    std::string result = bytes.substr(0, mark);
    SortedLinesJoin join(settings);
    merge(runs, [&](std::string_view, std::string_view line) { join.Add(line, result); });
    const std::string_view text = std::string_view(bytes).substr(mark);
    join.Finish(
        text.size() >= lineBreak.size() &&
            EndOfLastLine(text, lineBreak, form, text.size() - lineBreak.size()) == text.size(),
        result);
    return result;
}

struct RunShape {
    const char* name;
    std::size_t blockSize;
    std::size_t fanIn;
    std::size_t readSize;
};

// A line a run, merged two at a time through tiny buffers; a few lines a run, in one merge;
// one run.
const RunShape kShapes[] = {
    {"a line a run, merged in pairs", 1, 2, 1},
    {"a few lines a run", 40, 256, 16},
    {"one run", 1 << 20, 256, 1 << 16},
};

void ExpectStableSort(const std::string& bytes, std::int32_t column, const DocumentForm& form) {
    for (const SortOrder direction : {SortOrder::Ascending, SortOrder::Descending}) {
        const std::string expected = StableSortOnTheText(bytes, column, direction, form);
        for (const RunShape& shape : kShapes) {
            SCOPED_TRACE(testing::Message()
                         << shape.name
                         << (direction == SortOrder::Ascending ? " ascending" : " descending"));
            // The lines keep their own bytes: read and written again, they are the text's.
            const std::string kept = StableSortInRuns(bytes, column, direction, form,
                                                      shape.blockSize, shape.fanIn, shape.readSize);
            ASSERT_EQ(EncodeDocument(DecodeDocument(kept, form), form), expected);
            ExpectLinesAsRead(bytes, kept, form);
        }
    }
}

TEST(SortedRuns, GiveTheStableSortOfNamedDocuments) {
    const DocumentForm cp932{TextEncoding::CodePage932, false, LineBreak::CrLf};
    const DocumentForm utf8Lf{TextEncoding::Utf8, false, LineBreak::Lf};
    const DocumentForm markedUtf8{TextEncoding::Utf8, true, LineBreak::CrLf};
    const DocumentForm eucJp{TextEncoding::EucJp, false, LineBreak::CrLf};
    const DocumentForm utf16LeMarked{TextEncoding::Utf16Le, true, LineBreak::CrLf};
    const DocumentForm utf16LeLf{TextEncoding::Utf16Le, false, LineBreak::Lf};
    const DocumentForm utf16BeLf{TextEncoding::Utf16Be, false, LineBreak::Lf};
    const struct {
        const char* name;
        std::string bytes;
        std::int32_t column;
        DocumentForm form;
    } rows[] = {
        {"empty", "", 1, cp932},
        {"one line without a break", "b", 1, cp932},
        {"only breaks", "\r\n\r\n\r\n", 1, cp932},
        {"case and width equal keys keep their order", "b\r\na\r\nB\r\nA\r\n\xef\xbd\x81\r\n", 1,
         utf8Lf},
        {"no final break", "q\r\np\r\nr", 1, cp932},
        {"all keys equal", "w\r\nx\r\ny\r\nz\r\n", 1, cp932},
        {"column beyond every line: all keys empty", "w\r\nx\r\ny\r\nz", 9, cp932},
        {"empty keys first", "abc\r\nb\r\nxyz\r\n\r\nc\r\n", 3, cp932},
        {"kana of both kinds and widths", "\x82\xa0\r\n\x83\x41\r\n\xb1\r\n\x82\xa2\r\n", 1, cp932},
        {"column on a trail byte", "a\x82\xa0z\r\nb\x82\xa2y\r\n\x82\xa0\x82\xa0\r\n", 2, cp932},
        {"duplicate codes are written in their preferred form", "\xed\x40\r\n\x87\x90\r\na\r\n", 1,
         cp932},
        {"lf lines in utf-8", "\xe3\x81\x82\nb\na\xe3\x81\x82\n\nz", 1, utf8Lf},
        {"byte-order mark stays in front",
         "\xef\xbb\xbf"
         "b\r\na\r\n",
         1, markedUtf8},
        {"byte-order mark alone", "\xef\xbb\xbf", 1, markedUtf8},
        {"a key the table cannot weigh after runs that it coded",
         "b\na\xc3\xa9\nc\na\n\xf0\x9f\x98\x80\nB\n\xd0\x96\nA\n", 1, utf8Lf},
        {"parenthesized ideographs, weighed by the collator's elements",
         "\xe3\x88\xb1"
         "a\n(\xe6\xa0\xaa)\n\xe6\xa0\xaa\n\xe3\x88\xb2\n(\n\xe3\x88\xb1\n"
         "\xe3\x8a\xa4\n\xef\xbc\x88\xe6\xa0\xaa\xef\xbc\x89\n",
         1, utf8Lf},
        {"bytes of no character", "\x80z\r\n\xfd\r\n\x81\r\na\r\n", 1, cp932},
        {"a lead byte before a byte that completes no pair: both are weighed",
         "\x82"
         "1\r\n\x82"
         "0\r\n\x82 z\r\n\x82\r\n",
         1, cp932},
        {"euc-jp kana and kanji, no final break", "\xa4\xa2\r\nb\r\n\xb4\xc1\r\na", 1, eucJp},
        {"euc-jp half-width kana and bytes of no character", "\x8e\xb1\r\n\xff\r\n\xa5\xa2\r\n", 1,
         eucJp},
        {"utf-16le with its mark",
         std::string("\xff\xfe"
                     "b\0\r\0\n\0a\0\r\0\n\0",
                     14),
         1, utf16LeMarked},
        {"utf-16be lf, no final break", std::string("\0b\0\n\0a\0\n\0c", 10), 1, utf16BeLf},
        {"utf-16le lf bytes inside units split nothing",
         std::string("\x41\x0a\x00\x4e\n\0a\0\n\0", 10), 1, utf16LeLf},
        {"utf-16 mark alone", "\xff\xfe", 1, utf16LeMarked},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ExpectStableSort(row.bytes, row.column, row.form);
    }
}

// Random documents in every form, a few keys repeated so that equal keys meet across runs.
TEST(SortedRuns, GiveTheStableSortOfRandomDocuments) {
    std::mt19937 random(26);
    const char* const utf8Pieces[] = {"a",
                                      "A",
                                      "b",
                                      "\xe3\x81\x82",
                                      "\xe3\x82\xa2",
                                      "\xef\xbd\xb1",
                                      "\xe6\xbc\xa2",
                                      "\xc3\xa9",
                                      "e",
                                      "\xf0\x9f\x98\x80",
                                      "\xe2\x88\x92",
                                      "\xff",
                                      "z",
                                      "\x82"};
    for (int round = 0; round < 80; ++round) {
        const bool utf8 = round % 2 == 1;
        const bool lf = round % 4 >= 2;
        const DocumentForm form{utf8 ? TextEncoding::Utf8 : TextEncoding::CodePage932,
                                utf8 && round % 8 >= 4, lf ? LineBreak::Lf : LineBreak::CrLf};
        const std::string lineBreak(LineBreakBytes(form.lineBreak));
        std::string bytes = form.byteOrderMark ? std::string(Utf8ByteOrderMark) : "";
        const std::size_t lines = 1 + random() % 60;
        for (std::size_t i = 0; i < lines; ++i) {
            const std::size_t length = random() % 6;
            for (std::size_t k = 0; k < length; ++k) {
                if (utf8) {
                    bytes += utf8Pieces[random() % std::size(utf8Pieces)];
                } else {
                    const std::string_view piece = StressPieces[random() % std::size(StressPieces)];
                    if (piece.find_first_of("\r\n") == piece.npos) bytes += piece.substr(0, 4);
                }
            }
            if (i + 1 < lines || random() % 2 == 0) bytes += lineBreak;
        }
        const auto column = static_cast<std::int32_t>(1 + random() % 4);
        SCOPED_TRACE(testing::Message() << "round " << round << " column " << column);
        ExpectStableSort(bytes, column, form);
    }
}

// Random EUC-JP and UTF-16 documents of either byte order, with and without the mark, in
// either break, ended or not: their keys are cut from the decoded lines. The UTF-16 pieces put
// a break's bytes out of step inside units (U+0A41 U+4E00 holds 0A 00 at an odd place, U+4E00
// U+0A41 holds 00 0A; U+0D15 the same for CR), so that only a break at a unit's place splits.
TEST(SortedRuns, GiveTheStableSortOfRandomEucJpAndUtf16Documents) {
    std::mt19937 random(2621);
    const std::u16string_view pieces[] = {
        u"a",      u"A",      u"b",      u"\u3042", u"\u30A2", u"\uFF71", u"\u6F22",    u"\u00E9",
        u"\u0A41", u"\u4E00", u"\u0D15", u"\uFF5E", u"z",      u" ",      u"\U0001F600"};
    const TextEncoding encodings[] = {TextEncoding::EucJp, TextEncoding::Utf16Le,
                                      TextEncoding::Utf16Be};
    for (int round = 0; round < 96; ++round) {
        const TextEncoding encoding = encodings[round % 3];
        const DocumentForm form{encoding, encoding != TextEncoding::EucJp && round % 6 >= 3,
                                round % 12 >= 6 ? LineBreak::Lf : LineBreak::CrLf};
        const std::u16string lineBreak(LineBreakText(form.lineBreak));
        std::u16string text;
        const std::size_t lines = 1 + random() % 50;
        for (std::size_t i = 0; i < lines; ++i) {
            const std::size_t length = random() % 6;
            for (std::size_t k = 0; k < length; ++k) text += pieces[random() % std::size(pieces)];
            if (i + 1 < lines || random() % 2 == 0) text += lineBreak;
        }
        // EUC-JP has no form for some pieces: they are "?" there.
        const std::string bytes = EncodeDocument(text, form);
        const auto column = static_cast<std::int32_t>(1 + random() % 4);
        SCOPED_TRACE(testing::Message() << "round " << round << " column " << column);
        ExpectStableSort(bytes, column, form);
    }
}

// Keys of equal primaries that differ in their secondaries, before, among and after common
// ones, and in how many they have: voiced and semi-voiced kana, marks, widths; in UTF-8 and in
// code page 932.
TEST(SortedRuns, GiveTheStableSortOfKeysThatDifferOnlyInSecondaries) {
    std::mt19937 random(2626);
    // Characters of code page 932, which the table weighs.
    const char* const pieces[] = {"\xe3\x81\xaf",
                                  "\xe3\x81\xb0",
                                  "\xe3\x81\xb1",
                                  "\xe3\x83\x8f",
                                  "\xe3\x83\x90",
                                  "\xef\xbe\x8a",
                                  "\xef\xbe\x8a\xef\xbe\x9e",
                                  "\xe3\x83\xbc",
                                  "\xe3\x82\x9d",
                                  "a",
                                  "A",
                                  "\xef\xbd\x81",
                                  "\xe3\x81\x8b",
                                  "\xe3\x81\x8c"};
    const DocumentForm utf8{TextEncoding::Utf8, false, LineBreak::Lf};
    // The same keys in code page 932, which are coded from their bytes.
    const DocumentForm codePage932{TextEncoding::CodePage932, false, LineBreak::Lf};
    for (int round = 0; round < 40; ++round) {
        std::string bytes;
        for (int line = 0; line < 40; ++line) {
            const std::size_t length = random() % 7;
            for (std::size_t k = 0; k < length; ++k) bytes += pieces[random() % std::size(pieces)];
            bytes += "\n";
        }
        SCOPED_TRACE(testing::Message() << "round " << round);
        ExpectStableSort(bytes, 1, utf8);
        ExpectStableSort(EncodeDocument(DecodeDocument(bytes, utf8), codePage932), 1, codePage932);
    }
}

// Keys of equal primaries whose one voiced kana stands after runs of common secondaries of
// every length near where a run's length takes one byte more (240, 256, 65536), in a key of
// 300 and one of 70,000 characters: the longer run first, as the collator orders them.
TEST(SortedRuns, RunsOfCommonSecondariesOfEveryLengthCompareAsTheirKeys) {
    const DocumentForm form{TextEncoding::Utf8, false, LineBreak::Lf};
    const std::string ha = "\xe3\x81\xaf";  // は, and its voiced ば
    const std::string ba = "\xe3\x81\xb0";
    const auto key = [&](std::size_t length, std::size_t voicedAt) {
        std::string bytes;
        for (std::size_t k = 0; k < length; ++k) bytes += k == voicedAt ? ba : ha;
        return bytes + "\n";
    };
    std::string shortKeys;
    for (const std::size_t at : {0, 1, 238, 239, 240, 241, 255, 256, 257, 299, 300}) {
        shortKeys += key(300, at);
    }
    SCOPED_TRACE("300 characters");
    ExpectStableSort(shortKeys, 1, form);
    std::string longKeys;
    for (const std::size_t at : {65534, 65535, 65536, 65537, 300, 70000}) {
        longKeys += key(70000, at);
    }
    SCOPED_TRACE("70,000 characters");
    ExpectStableSort(longKeys, 1, form);
}

// Keys that the table does not weigh on its own but whose elements it has numbers for (㈱, ㈲)
// are coded in the table's terms, so that one such key does not make a whole sort ask the
// collator for sort keys; a script outside code page 932 does.
TEST(SortedRuns, KeysOfElementsTheTableNumbersKeepTheTablesCodes) {
    const DocumentForm form{TextEncoding::Utf8, false, LineBreak::Lf};
    const struct {
        const char* name;
        std::string block;
        bool tableCoded;
    } rows[] = {
        {"parenthesized ideographs", "\xe3\x88\xb1\xe6\xa0\xaa\n\xe3\x88\xb2\nb\n", true},
        {"hangul", "\xed\x95\x9c\nb\n", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        std::string block = row.block;
        std::string run;
        SortedRunScratch scratch;
        EXPECT_EQ(AppendSortedRun(block, {{}, SortOrder::Ascending, form}, run, scratch).tableCoded,
                  row.tableCoded);
    }
}

// A code page 932 key is coded from its bytes, a character of more than one element or of
// elements that follow the character before it included; its code is that of its text, as a
// UTF-8 key of the same text is coded once decoded.
TEST(SortedRuns, CodePage932KeysAreCodedAsTheirText) {
    const DocumentForm utf8{TextEncoding::Utf8, false, LineBreak::Lf};
    const DocumentForm codePage932{TextEncoding::CodePage932, false, LineBreak::Lf};
    std::string manyVoiced;
    for (int k = 0; k < 400; ++k) manyVoiced += "\xe3\x82\xac\xe3\x83\xbc";  // ガー
    const struct {
        const char* name;
        std::string text;
    } rows[] = {
        {"voiced kana", "\xe3\x81\x8c\xe3\x81\xb1\xe3\x83\xb4"},                      // がぱヴ
        {"prolonged sound mark after katakana", "\xe3\x82\xab\xe3\x83\xbc"},          // カー
        {"prolonged sound mark after hiragana", "\xe3\x81\x8d\xe3\x83\xbc"},          // きー
        {"prolonged sound mark after a halfwidth kana", "\xef\xbd\xb6\xef\xbd\xb0"},  // ｶｰ
        {"prolonged sound mark first", "\xe3\x83\xbc\xe3\x81\x82"},                   // ーあ
        {"prolonged sound mark after a kanji", "\xe6\xbc\xa2\xe3\x83\xbc"},           // 漢ー
        {"iteration marks",
         "\xe3\x81\x93\xe3\x82\x9d\xe3\x81\x8c\xe3\x82\x9e"
         "\xe3\x82\xb3\xe3\x83\xbd\xe3\x82\xac\xe3\x83\xbe"},  // こゝがゞコヽガヾ
        {"halfwidth voiced kana", "\xef\xbd\xb6\xef\xbe\x9e\xef\xbe\x8a\xef\xbe\x9f"},  // ｶﾞﾊﾟ
        {"a long key of voiced kana and marks", manyVoiced},
        {"voiced kana among ASCII and a final kana",
         "a\xe3\x81\x8c"
         "1\xe3\x83\xbc\xe3\x81\xb0"},
    };
    const auto codesOf = [](const std::string& bytes, const DocumentForm& form) {
        std::string block = bytes;
        std::string run;
        SortedRunScratch scratch;
        const SortedRun made =
            AppendSortedRun(block, {{}, SortOrder::Ascending, form}, run, scratch);
        EXPECT_TRUE(made.tableCoded);
        RunReader reader(
            [&run, done = std::size_t{0}](char* into, std::size_t count) mutable {
                const std::size_t got = std::min(count, run.size() - done);
                std::copy_n(run.data() + done, got, into);
                done += got;
                return got;
            },
            64);
        std::vector<std::string> codes;
        while (reader.Next()) codes.emplace_back(reader.Code());
        return codes;
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // The key alone, and after a line that puts it in a run of two.
        for (const std::string& text : {row.text + "\n", "b\n" + row.text}) {
            const std::string bytes = EncodeDocument(DecodeDocument(text, utf8), codePage932);
            ASSERT_EQ(DecodeDocument(bytes, codePage932), DecodeDocument(text, utf8));
            EXPECT_EQ(codesOf(bytes, codePage932), codesOf(text, utf8));
        }
    }
}

// A record larger than the reader's buffer is read whole.
TEST(SortedRuns, ALineLargerThanTheReadBufferIsReadWhole) {
    const DocumentForm form{TextEncoding::CodePage932, false, LineBreak::Lf};
    const std::string bytes = std::string(5000, 'b') + "\n" + std::string(7000, 'a') + "\nc\n";
    EXPECT_EQ(StableSortInRuns(bytes, 1, SortOrder::Ascending, form, 1, 2, 8),
              std::string(7000, 'a') + "\n" + std::string(5000, 'b') + "\nc\n");
}

}  // namespace
}  // namespace tavisk
