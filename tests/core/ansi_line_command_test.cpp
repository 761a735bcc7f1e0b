#include "core/ansi_line_command.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "core/ansi.h"
#include "tests/core/stress_pieces.h"

namespace tavisk {
namespace {

struct Command {
    const char* name;
    LineCommand command;
    std::u16string search;
    int mode;
};

// Each sort, and each filter in every mode, typed text (-1) included.
std::vector<Command> EveryCommand() {
    std::vector<Command> commands = {{"ascending", LineCommand::SortAscending, u"", 0},
                                     {"descending", LineCommand::SortDescending, u"", 0}};
    const std::u16string searches[] = {u"", u"a", u"あ", u"纊", u"≒"};
    for (const std::u16string& search : searches) {
        for (int mode = -1; mode <= 3; ++mode) {
            commands.push_back({"extract", LineCommand::ExtractMatches, search, mode});
            commands.push_back({"delete", LineCommand::DeleteMatches, search, mode});
        }
    }
    return commands;
}

// What the window gives for the same bytes: decode, the command on the text, encode.
std::string OnTheText(const std::string& bytes, std::u16string_view caption, const Command& c) {
    return EncodeAnsi(RunLineCommand(DecodeAnsi(bytes), caption, c.command, c.search, c.mode));
}

void ExpectSameAsOnTheText(const std::string& bytes, std::u16string_view caption,
                           const AnsiCommandTuning& tuning = {}) {
    for (const Command& c : EveryCommand()) {
        SCOPED_TRACE(testing::Message() << c.name << " mode " << c.mode << " search of "
                                        << c.search.size() << " units");
        const std::string expected = OnTheText(bytes, caption, c);
        // What is written reads back as the command's text.
        ASSERT_EQ(DecodeAnsi(expected),
                  RunLineCommand(DecodeAnsi(bytes), caption, c.command, c.search, c.mode));
        ASSERT_EQ(RunLineCommandOnAnsi(bytes, caption, c.command, c.search, c.mode, {}, tuning),
                  expected);
        std::string written;
        WriteLineCommandOnAnsi(
            bytes, caption, c.command, c.search, c.mode,
            [&](std::string_view piece) {
                EXPECT_FALSE(piece.empty());
                written += piece;
            },
            {}, tuning);
        ASSERT_EQ(written, expected);
    }
}

TEST(AnsiLineCommand, GivesWhatTheCommandOnTheDecodedTextGives) {
    struct Case {
        const char* name;
        std::string bytes;
        const char16_t* caption;
    };
    // In "column on the trail byte of a duplicate code" both lines decode to x纊, so on the text
    // they have the same key. The byte path must therefore cut both from the form that encoding
    // writes, x FA 5C, where column 3 is 5C, and not take 40 from the first line. With 63 letters
    // in front, EE is the last of the first 64 bytes and ED 4E opens the next 64. Some literals
    // are broken in two because a hex escape would take a following a or b as another digit.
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
        {"caption that is no number", "b\r\na\r\n", u"x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectSameAsOnTheText(c.bytes, c.caption);
    }
}

// Random documents of characters that stress the byte work: duplicate codes, bytes that begin
// no character, lead bytes before breaks, and long lines that are read 64 bytes at a time, in
// parts small enough to put several on the threads.
TEST(AnsiLineCommand, GivesWhatTheCommandOnTheDecodedTextGivesForRandomDocuments) {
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
        ExpectSameAsOnTheText(bytes, caption, AnsiCommandTuning{7, 3});
    }
}

}  // namespace
}  // namespace tavisk
