// SPDX-License-Identifier: MIT
#include "core/line_command_on_bytes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <numeric>
#include <random>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/ansi.h"
#include "core/document_form.h"
#include "tests/core/lines_as_read.h"
#include "tests/core/reference_quick_sort.h"
#include "tests/core/stress_pieces.h"

namespace tavisk {
namespace {

struct Command {
    const char* name;
    LineCommand command;
    std::u16string search;
    MatchMode mode;
};

// Each sort, and each filter in every mode, typed text (-1) included.
std::vector<Command> EveryCommand() {
    std::vector<Command> commands = {
        {"ascending", LineCommand::SortAscending, u"", MatchMode::Contains},
        {"descending", LineCommand::SortDescending, u"", MatchMode::Contains}};
    const std::u16string searches[] = {u"", u"a", u"あ", u"纊", u"≒"};
    for (const std::u16string& search : searches) {
        for (const MatchMode mode : EveryMatchMode) {
            commands.push_back({"extract", LineCommand::ExtractMatches, search, mode});
            commands.push_back({"delete", LineCommand::DeleteMatches, search, mode});
        }
    }
    return commands;
}

// What the window gives for the same bytes: decode, the command on the text, encode.
std::string OnTheText(const std::string& bytes, std::u16string_view caption, const Command& c,
                      const DocumentForm& form) {
    return EncodeDocument(RunLineCommand(DecodeDocument(bytes, form), caption, c.command, c.search,
                                         c.mode, {}, LayoutOf(form)),
                          form);
}

void ExpectSameAsOnTheText(const std::string& bytes, std::u16string_view caption,
                           const BytesCommandTuning& tuning = {}, const DocumentForm& form = {}) {
    for (const Command& c : EveryCommand()) {
        SCOPED_TRACE(testing::Message() << c.name << " mode " << static_cast<int>(c.mode)
                                        << " search of " << c.search.size() << " units");
        const std::string expected = OnTheText(bytes, caption, c, form);
        // What is written reads back as the command's text.
        ASSERT_EQ(DecodeDocument(expected, form),
                  RunLineCommand(DecodeDocument(bytes, form), caption, c.command, c.search, c.mode,
                                 {}, LayoutOf(form)));
        // The same lines, each with the bytes it was read with: read and written again, they
        // are what the window writes.
        const std::string onTheBytes =
            RunLineCommandOnBytes(bytes, caption, c.command, c.search, c.mode, {}, tuning, form);
        ASSERT_EQ(EncodeDocument(DecodeDocument(onTheBytes, form), form), expected);
        ExpectLinesAsRead(bytes, onTheBytes, form);
        std::string written;
        WriteLineCommandOnBytes(
            bytes, caption, c.command, c.search, c.mode,
            [&](std::string_view piece) {
                EXPECT_FALSE(piece.empty());
                written += piece;
            },
            {}, tuning, form);
        ASSERT_EQ(written, onTheBytes);
    }
}

TEST(LineCommandOnBytes, GivesWhatTheCommandOnTheDecodedTextGives) {
    struct Case {
        const char* name;
        std::string bytes;
        const char16_t* caption;
    };
    const Case cases[] = {
        {"empty document", "", u"1"},
        {"only a break", "\r\n", u"1"},
        {"no final break", "b\r\na", u"1"},
        {"two final breaks", "b\r\na\r\n\r\n", u"1"},
        {"lone CR and LF stay in their lines", "b\rx\r\na\nz\r\n", u"1"},
        {"lead byte before CR", "\x82\r\na\x82\r\n\x82", u"2"},
        {"column on a trail byte",
         "\x88\x9f\x82\xa0\r\n\x82\xa0"
         "a\r\n",
         u"2"},
        {"duplicate codes in their other form", "\xed\x40\x87\x90\r\n\xfa\x5c\x81\xe0\r\n", u"1"},
        {"column on the trail byte of a duplicate code", "x\xed\x40\r\nx\xfa\x5c\r\n", u"3"},
        {"bytes that begin no character", "\x80\xa0\xfd\r\n\x81\x7f\r\n\x85\x40\r\n", u"1"},
        // EE is left alone; the preferred pair of ED 4E, FA 6A, would complete it.
        {"duplicate code after a lead byte left alone", "\xee\xed\x4e\r\n\xee\xed\x4e", u"1"},
        {"column on its trail byte", "\xee\xed\x4e\r\n\xee\xfa\x6a\r\n", u"3"},
        {"lead byte left alone at the end of 64 bytes, before a duplicate code",
         std::string(63, 'a') + "\xee\xed\x4e" + std::string(70, 'b') + "\r\n", u"1"},
        // 88 81 is no character: 81 is read with the 87 after it, and 87 90 is no pair here.
        {"lead byte left alone at the end of 64 bytes",
         std::string(62, 'a') + "\x88\x81\x87\x90"
                                "b\r\n",
         u"1"},
        {"column beyond every line", "b\r\na\r\n", u"99"},
        // Lines are put in their encoded form as they are gathered.
        {"duplicate codes, a lead byte left alone and no final break, column beyond every line",
         "\xfa\x6a\r\n\xed\x4e\xee\r\nb\r\n\xee\xed\x4e\r\n\x88\xfa\x6a", u"99"},
        {"caption that is no number", "b\r\na\r\n", u"x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectSameAsOnTheText(c.bytes, c.caption);
    }
}

// Random documents of characters that stress the byte work: duplicate codes, bytes that begin
// no character, lead bytes before breaks, and long lines that are read 64 bytes at a time, in
// parts small enough to put several on the threads; split at CR LF, and at LF, a break of one
// byte, which the byte work finds in its own way.
TEST(LineCommandOnBytes, GivesWhatTheCommandOnTheDecodedTextGivesForRandomDocuments) {
    const DocumentForm codePage932Lf{TextEncoding::CodePage932, false, LineBreak::Lf};
    const auto& pieces = StressPieces;
    const char16_t* const captions[] = {u"1", u"2", u"3", u"6", u"40", u"1000"};
    std::mt19937 random(7);
    for (int round = 0; round < 60; ++round) {
        std::string bytes;
        const int length = std::uniform_int_distribution<int>(0, 400)(random);
        for (int i = 0; i < length; ++i) {
            bytes += pieces[std::uniform_int_distribution<std::size_t>(
                0, std::size(pieces) - 1)(random)];
        }
        const char16_t* caption = captions[round % std::size(captions)];
        SCOPED_TRACE(testing::Message() << "round " << round);
        ExpectSameAsOnTheText(bytes, caption, BytesCommandTuning{7, 3});
        ExpectSameAsOnTheText(bytes, caption, BytesCommandTuning{7, 3}, codePage932Lf);
    }
}

TEST(LineCommandOnBytes, GivesWhatTheCommandOnTheDecodedTextGivesInEveryForm) {
    const DocumentForm utf8Lf{TextEncoding::Utf8, false, LineBreak::Lf};
    const DocumentForm markedUtf8CrLf{TextEncoding::Utf8, true, LineBreak::CrLf};
    const DocumentForm codePage932Lf{TextEncoding::CodePage932, false, LineBreak::Lf};
    struct Case {
        const char* name;
        std::string bytes;
        const char16_t* caption;
        DocumentForm form;
    };
    const Case cases[] = {
        {"LF lines", "b\na\n", u"1", codePage932Lf},
        {"LF without final break", "b\na", u"1", codePage932Lf},
        {"CR in an LF line", "b\rz\na\r\n", u"1", codePage932Lf},
        {"code page 932 LF at a trail byte",
         "\x88\x9f\x82\xa0\n\x82\xa0"
         "a\n",
         u"2", codePage932Lf},
        {"empty UTF-8 document", "", u"1", utf8Lf},
        {"UTF-8 lines", "b東京\na大阪\nc東京\n", u"2", utf8Lf},
        {"UTF-8 column inside a character", "東京x\n大阪y\n", u"2", utf8Lf},
        {"UTF-8 characters outside code page 932", "é😀≒\n纊a\n한x\n", u"2", utf8Lf},
        {"UTF-8 with invalid bytes",
         "\xFF\x80"
         "a\n\xE6\x9D\n",
         u"1", utf8Lf},
        {"only a mark", "\xEF\xBB\xBF", u"1", markedUtf8CrLf},
        {"mark and one line",
         "\xEF\xBB\xBF"
         "a",
         u"1", markedUtf8CrLf},
        {"mark and CR LF lines",
         "\xEF\xBB\xBF"
         "b\r\na\r\n",
         u"1", markedUtf8CrLf},
        {"mark and no final break",
         "\xEF\xBB\xBF"
         "b\r\na",
         u"1", markedUtf8CrLf},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectSameAsOnTheText(c.bytes, c.caption, {}, c.form);
    }
}

// A sort's result is gathered a piece at a time, several pieces side by side: lines of
// hundreds of bytes, a piece far longer than the ones before it, and the escape of a UTF-16
// document's odd last byte, which the line's own bytes do not hold, all come out whole.
TEST(LineCommandOnBytes, PiecesOfEveryLengthComeOutWhole) {
    std::string longLines;
    for (int i = 0; i < 40; ++i) {
        longLines += std::string(1 + i * 97 % 700, static_cast<char>('a' + i % 26)) + "\r\n";
    }
    std::string oneLongLine;
    for (int i = 0; i < 30; ++i) {
        oneLongLine +=
            std::to_string(i * 7 % 30) + (i == 15 ? std::string(5000, 'z') : "") + "\r\n";
    }
    const DocumentForm utf16Le{TextEncoding::Utf16Le, false, LineBreak::CrLf};
    struct Case {
        const char* name;
        std::string bytes;
        BytesCommandTuning tuning;
        DocumentForm form;
    };
    const Case cases[] = {
        {"lines of hundreds of bytes", longLines, {7, 3}, {}},
        {"lines of hundreds of bytes, one line a piece", longLines, {1, 1}, {}},
        {"one long line among short ones", oneLongLine, {7, 3}, {}},
        {"a UTF-16 odd last byte sorted before the other lines",
         std::string("b\0\r\0\n\0c\0\r\0\n\0a\0x", 13),
         {1, 1},
         utf16Le},
        {"a UTF-16 odd last byte in a piece of its own and others",
         std::string("b\0\r\0\n\0c\0\r\0\n\0a\0x", 13),
         {1, 2},
         utf16Le},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectSameAsOnTheText(c.bytes, u"1", c.tuning, c.form);
    }
}

// Random UTF-8 documents: characters of every length, wide and narrow, outside code page 932,
// invalid bytes, CR and LF.
TEST(LineCommandOnBytes, GivesWhatTheCommandOnTheDecodedTextGivesForRandomUtf8Documents) {
    const char* const pieces[] = {
        "a",  "b",    "A",  " ",  "\n",   "\n",       "\n",
        "\r", "\r\n", "あ", "い", "東",   "ｱ",        "é",
        "😀",  "한",   "≒",  "纊", "\xFF", "\xE6\x9D", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"};
    const char16_t* const captions[] = {u"1", u"2", u"3", u"6", u"40"};
    std::mt19937 random(11);
    for (int round = 0; round < 60; ++round) {
        std::string bytes = round % 3 == 0 ? "\xEF\xBB\xBF" : "";
        const int length = std::uniform_int_distribution<int>(0, 300)(random);
        for (int i = 0; i < length; ++i) {
            bytes += pieces[std::uniform_int_distribution<std::size_t>(
                0, std::size(pieces) - 1)(random)];
        }
        const DocumentForm form{TextEncoding::Utf8, round % 3 == 0,
                                round % 2 == 0 ? LineBreak::Lf : LineBreak::CrLf};
        SCOPED_TRACE(testing::Message() << "round " << round);
        ExpectSameAsOnTheText(bytes, captions[round % std::size(captions)],
                              BytesCommandTuning{7, 3}, form);
    }
}

// EUC-JP and UTF-16 documents of random characters, bytes that are none, and breaks: every
// command gives the lines that the text's command gives, each with its own bytes, and a filter
// that looks for the search text's bytes first decides as one that decodes every key.
TEST(LineCommandOnBytes, GivesWhatTheCommandOnTheDecodedTextGivesForRandomEucJpAndUtf16) {
    const std::u16string pieces[] = {u"a",
                                     u"b",
                                     u"A",
                                     u" ",
                                     u"\n",
                                     u"\n",
                                     u"\r",
                                     u"\r\n",
                                     u"あ",
                                     u"い",
                                     u"東",
                                     u"ｱ",
                                     u"≒",
                                     u"纊",
                                     u"〜",
                                     u"−",
                                     u"aaaaaaaaaaaaaaaaaaaaaaaa"};
    const char16_t* const captions[] = {u"1", u"2", u"3", u"6"};
    std::mt19937 random(21);
    for (int round = 0; round < 45; ++round) {
        std::u16string text;
        const int length = std::uniform_int_distribution<int>(0, 120)(random);
        for (int i = 0; i < length; ++i) {
            text += pieces[std::uniform_int_distribution<std::size_t>(
                0, std::size(pieces) - 1)(random)];
        }
        const TextEncoding encodings[] = {TextEncoding::EucJp, TextEncoding::Utf16Le,
                                          TextEncoding::Utf16Be};
        const DocumentForm form{encodings[round % 3], round % 3 != 0,
                                round % 2 == 0 ? LineBreak::Lf : LineBreak::CrLf};
        std::string bytes = EncodeDocument(text, form);
        // A byte that is no character in the encoding, at the end or inside.
        if (round % 4 == 1) bytes += '\xA4';
        if (round % 4 == 2) bytes.insert(bytes.size() / 2, 1, '\x80');
        SCOPED_TRACE(testing::Message() << "round " << round);
        ExpectSameAsOnTheText(bytes, captions[round % std::size(captions)],
                              BytesCommandTuning{7, 3}, form);
    }
}

// The lines of `bytes` joined in the order the partition steps, written down, leave lines of
// equal keys in, each followed by the break but the last line of a document without a final
// one.
std::string InTheStepsOrderOfEqualKeys(const std::string& bytes, const DocumentForm& form) {
    const std::vector<std::string> lines = LinesOf(bytes, form);
    std::vector<std::size_t> order(lines.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::vector<int> keys(lines.size(), 0);
    reference::QuickSort(order, keys, 0, static_cast<std::int32_t>(lines.size()) - 1, -1,
                         [](int, int) { return 0; });
    const std::string_view lineBreak = LineBreakBytesOf(form);
    std::string joined = bytes.substr(0, PreambleSize(bytes, form));
    for (const std::size_t i : order) joined += lines[i] + std::string(lineBreak);
    const std::string_view text = std::string_view(bytes).substr(PreambleSize(bytes, form));
    if (!text.ends_with(lineBreak)) joined.resize(joined.size() - lineBreak.size());
    return joined;
}

// With every line shorter than the column, every key is empty and the lines come out in the
// steps' order of equal keys, read straight from the document: for every count of lines, the
// way the order's rounds end, pieces of a few lines gathered side by side on threads, parts
// that keep where far lines begin, in each direction, and as the text's sort gives them.
TEST(LineCommandOnBytes, SortWithEveryKeyEmptyGivesTheStepsOrder) {
    const DocumentForm codePage932CrLf{};
    const DocumentForm markedUtf8Lf{TextEncoding::Utf8, true, LineBreak::Lf};
    const DocumentForm eucJpLf{TextEncoding::EucJp, false, LineBreak::Lf};
    struct Form {
        const char* name;
        DocumentForm form;
        bool finalBreak;
    };
    const Form forms[] = {{"code page 932, CR LF", codePage932CrLf, true},
                          {"code page 932, no final break", codePage932CrLf, false},
                          {"UTF-8 with a mark, LF", markedUtf8Lf, true},
                          {"EUC-JP, LF, no final break", eucJpLf, false}};
    const std::u16string pieces[] = {u"a", u"B", u"あ", u"東", u"ｱ", u"\r", u" "};
    const BytesCommandTuning tunings[] = {{7, 3}, {200, 64}, {}};
    std::mt19937 random(3);
    for (const std::size_t count :
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 16, 17, 63, 64, 65, 129, 130, 200, 257, 1000, 1001, 2500}) {
        for (const Form& form : forms) {
            std::u16string text;
            for (std::size_t i = 0; i < count; ++i) {
                const int length = std::uniform_int_distribution<int>(0, 12)(random);
                for (int k = 0; k < length; ++k) {
                    text += pieces[std::uniform_int_distribution<std::size_t>(
                        0, std::size(pieces) - 1)(random)];
                }
                text += i + 1 < count || form.finalBreak ? u"\n" : u"";
            }
            if (form.form.lineBreak == LineBreak::CrLf) {
                std::u16string crLf;
                for (const char16_t c : text) crLf += c == u'\n' ? u"\r\n" : std::u16string(1, c);
                text = crLf;
            }
            const std::string bytes = EncodeDocument(text, form.form);
            const std::string expected = InTheStepsOrderOfEqualKeys(bytes, form.form);
            for (const BytesCommandTuning& tuning : tunings) {
                for (const LineCommand command :
                     {LineCommand::SortAscending, LineCommand::SortDescending}) {
                    SCOPED_TRACE(testing::Message() << count << " lines, " << form.name
                                                    << ", pieces of " << tuning.linesPerPiece
                                                    << " lines, parts of " << tuning.linesPerPart);
                    std::string written;
                    WriteLineCommandOnBytes(
                        bytes, u"99", command, u"", MatchMode::Contains,
                        [&](std::string_view piece) {
                            EXPECT_FALSE(piece.empty());
                            written += piece;
                        },
                        {}, tuning, form.form);
                    ASSERT_EQ(written, expected);
                }
            }
            ASSERT_EQ(EncodeDocument(RunLineCommand(DecodeDocument(bytes, form.form), u"99",
                                                    LineCommand::SortAscending, u"",
                                                    MatchMode::Contains, {}, LayoutOf(form.form)),
                                     form.form),
                      expected)
                << count << " lines, " << form.name << ", the text's sort";
        }
    }
}

// A write that fails ends the sort with its error while pieces of the later rounds, which
// wait for the first round's pieces, are being gathered on other threads.
TEST(LineCommandOnBytes, SortWithEveryKeyEmptyEndsWithTheErrorOfAFailedWrite) {
    std::string bytes;
    for (int i = 0; i < 3000; ++i) bytes += "line " + std::to_string(i % 97) + "\r\n";
    for (const int failing : {0, 5, 420, 700}) {
        int pieces = 0;
        EXPECT_THROW(WriteLineCommandOnBytes(
                         bytes, u"99", LineCommand::SortAscending, u"", MatchMode::Contains,
                         [&](std::string_view) {
                             if (pieces++ == failing) throw std::runtime_error("disk full");
                         },
                         {}, BytesCommandTuning{7, 3}),
                     std::runtime_error)
            << "piece " << failing;
    }
}

// The column as a number, as the command-line tool hands it over, cuts the keys where the
// caption that holds it does, on both paths.
TEST(LineCommandOnBytes, ColumnNumberCutsWhereItsCaptionCuts) {
    struct Case {
        const char* name;
        std::int32_t column;
        const char16_t* caption;
    };
    const Case cases[] = {
        {"first column", 1, u"1"},
        {"inside a two-byte character", 2, u"2"},
        {"beyond every line", 40, u"40"},
        {"the largest column, which a caption beyond the 32-bit range stands for", INT32_MAX,
         u"99999999999"},
    };
    const std::string bytes = "b\x82\xa0z\r\na\x82\xa0y\r\nc\r\n\x82\xa0x";
    for (const Case& c : cases) {
        for (const Command& command : EveryCommand()) {
            SCOPED_TRACE(testing::Message() << c.name << ", " << command.name << " mode "
                                            << static_cast<int>(command.mode));
            const std::string expected = RunLineCommandOnBytes(bytes, c.caption, command.command,
                                                               command.search, command.mode);
            std::string document = bytes;
            std::string written;
            WriteLineCommandOnBytes(std::span<char>(document), c.column, command.command,
                                    command.search, command.mode,
                                    [&](std::string_view piece) { written += piece; });
            ASSERT_EQ(written, expected);
            ASSERT_EQ(RunLineCommand(DecodeAnsi(bytes), c.column, command.command, command.search,
                                     command.mode),
                      RunLineCommand(DecodeAnsi(bytes), c.caption, command.command, command.search,
                                     command.mode));
        }
    }
}

// A document of more lines than a sort can number is refused with a reason, never sorted
// wrongly; one of exactly as many is sorted.
TEST(LineCommandOnBytes, RefusesToSortMoreLinesThanItCanNumber) {
    EXPECT_NO_THROW(RequireSortableLineCount(MaxSortedLines));
    try {
        RequireSortableLineCount(MaxSortedLines + 1);
        FAIL() << "more lines than a sort can number were not refused";
    } catch (const std::length_error& error) {
        EXPECT_STREQ(error.what(), "too many lines to sort: 4294967296 (at most 4294967295)");
    }
}

}  // namespace
}  // namespace tavisk
