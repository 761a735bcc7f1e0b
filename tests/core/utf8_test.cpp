// SPDX-License-Identifier: MIT
#include "core/utf8.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "core/byte_masks.h"
#include "core/cell_width.h"
#include "core/simd_level.h"
#include "core/utf8_character.h"

namespace tavisk {
namespace {

TEST(Utf8, DecodesCharactersOfEveryLength) {
    EXPECT_EQ(DecodeUtf8("a\xC3\xA9\xE6\x9D\xB1\xF0\x9F\x98\x80"), u"aé東😀");
    EXPECT_EQ(DecodeUtf8(""), u"");
}

// Each byte that begins no well-formed sequence is kept as its escape, and the bytes after it
// are read again from the next one.
TEST(Utf8, KeepsEveryByteOfIllFormedSequences) {
    struct Case {
        const char* name;
        std::string bytes;
        std::u16string text;
    };
    // An escape is 0xDC00 plus the byte: 0x80 becomes DC80 and 0xFF becomes DCFF. The letter after
    // a byte is z because a hex escape in a literal takes in every hex digit that follows it; a
    // letter such as b would become part of the number.
    const Case cases[] = {
        {"stray continuation byte", "a\x80z", u"a\xDC80z"},
        {"cut sequence", "\xE6\x9D", u"\xDCE6\xDC9D"},
        {"cut sequence before ASCII", "\xE6\x9Dz", u"\xDCE6\xDC9Dz"},
        {"overlong form", "\xC0\xAF", u"\xDCC0\xDCAF"},
        {"overlong three-byte form", "\xE0\x80\xAF", u"\xDCE0\xDC80\xDCAF"},
        {"encoded surrogate", "\xED\xA0\x80", u"\xDCED\xDCA0\xDC80"},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", u"\xDCF4\xDC90\xDC80\xDC80"},
        {"bytes never used", "\xFE\xFF", u"\xDCFE\xDCFF"},
        {"a good character after a bad lead", "\xE6\xE6\x9D\xB1", u"\xDCE6東"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DecodeUtf8(c.bytes), c.text);
        EXPECT_EQ(EncodeUtf8(c.text), c.bytes);
        EXPECT_FALSE(CheckUtf8(c.bytes).valid);
    }
}

TEST(Utf8, EveryOneAndTwoByteSequenceComesBack) {
    for (int first = 0; first < 256; ++first) {
        const std::string one(1, static_cast<char>(first));
        ASSERT_EQ(EncodeUtf8(DecodeUtf8(one)), one) << first;
        for (int second = 0; second < 256; ++second) {
            const std::string two = one + static_cast<char>(second);
            ASSERT_EQ(EncodeUtf8(DecodeUtf8(two)), two) << first << " " << second;
        }
    }
}

TEST(Utf8, LoneSurrogateThatIsNoEscapeIsWrittenAsReplacementCharacter) {
    EXPECT_EQ(EncodeUtf8(u"a\xD800z"), "a\xEF\xBF\xBDz");
    // DC41 would stand for byte 0x41, but that byte is ASCII and needs no escape, so the surrogate
    // does not turn into an A.
    EXPECT_EQ(EncodeUtf8(u"\xDC41"), "\xEF\xBF\xBD");
}

TEST(Utf8, LoneSurrogateIsCountedAsNotKept) {
    std::size_t inexact = 0;
    EXPECT_EQ(EncodeUtf8(u"a\xD800z\xDE00", &inexact), "a\xEF\xBF\xBDz\xEF\xBF\xBD");
    EXPECT_EQ(inexact, 2u);
}

// Escapes that an edit put together, or beside a character, are written back as the bytes they
// stand for only where those read back as the same escapes; a lead byte that they would join
// into a character is written as "?" and counted.
TEST(Utf8, EscapesNeverJoinIntoACharacterUnasked) {
    const struct {
        const char* name;
        std::u16string text;
        std::string bytes;
        std::size_t inexact;
    } cases[] = {
        {"a lead byte before a continuation byte", u"\xDCC3\xDCA9", "?\xA9", 1},
        {"a three-byte lead before two continuation bytes", u"\xDCE6\xDC9D\xDCB1", "?\x9D\xB1", 1},
        {"a three-byte lead before one", u"\xDCE6\xDC9D", "\xE6\x9D", 0},
        {"a lead byte before a character",
         u"\xDCC3"
         u"a\u6771",
         "\xC3"
         "a\xE6\x9D\xB1",
         0},
        {"a continuation byte after a character", u"\u00E9\xDCA9", "\xC3\xA9\xA9", 0},
        {"an overlong pair stays bytes", u"\xDCC0\xDCAF", "\xC0\xAF", 0},
        {"an encoded surrogate stays bytes", u"\xDCED\xDCA0\xDC80", "\xED\xA0\x80", 0},
        {"the second lead is joined, not the first", u"\xDCE6\xDCC3\xDCA9", "\xE6?\xA9", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::size_t inexact = 99;
        const std::string bytes = EncodeUtf8(c.text, &inexact);
        EXPECT_EQ(bytes, c.bytes);
        EXPECT_EQ(inexact, c.inexact);
        EXPECT_EQ(DecodeUtf8(bytes) == c.text, c.inexact == 0);
    }
}

TEST(Utf8, CheckTellsValidityAndNonAsciiBytes) {
    EXPECT_TRUE(CheckUtf8("").valid);
    EXPECT_FALSE(CheckUtf8("plain ASCII text, longer than eight bytes").anyNonAscii);
    EXPECT_TRUE(CheckUtf8("東京").valid);
    EXPECT_TRUE(CheckUtf8("東京").anyNonAscii);
    // The bad byte comes last, after 24 ASCII bytes, so an answer taken from the start of the text
    // alone would be wrong.
    EXPECT_FALSE(CheckUtf8("ASCII before a bad byte \xFF").valid);
}

// Every kind of character and of ill-formed sequence; the first six are the common characters
// of Japanese text.
const std::vector<std::string>& CheckPieces() {
    static const std::vector<std::string> pieces = {"a",
                                                    " ",
                                                    "\xC3\xA9",
                                                    "\xE3\x81\x82",
                                                    "\xEF\xBD\xB1",
                                                    "\xE6\x9D\xB1",
                                                    "\xE0\xA4\x85",
                                                    "\xED\x95\x9C",
                                                    "\xF0\x9F\x98\x80",
                                                    "\xF4\x8F\xBF\xBF",
                                                    "\x80",
                                                    "\xBF",
                                                    "\xC0\xAF",
                                                    "\xC1\xBF",
                                                    "\xE0\x80\x80",
                                                    "\xED\xA0\x80",
                                                    "\xF0\x80\x80\x80",
                                                    "\xF4\x90\x80\x80",
                                                    "\xF5\x80\x80\x80",
                                                    "\xFF",
                                                    "\xE3\x81",
                                                    "\xC3",
                                                    "\xF0\x9F\x98"};
    return pieces;
}

Utf8Check CheckOneCharacterAtATime(std::string_view bytes) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    Utf8Check check;
    for (std::size_t at = 0; at < bytes.size();) {
        char32_t c;
        const int length = Utf8SequenceAt(p + at, bytes.size() - at, c);
        if (length == 0) return Utf8Check{false, true};
        check.anyNonAscii = check.anyNonAscii || length > 1;
        at += static_cast<std::size_t>(length);
    }
    return check;
}

// A text of `count` pieces after up to nine ASCII bytes: mostly the common characters, now and
// then another piece, one in `rareIn`.
std::string RandomCheckText(std::mt19937& random, int count, int rareIn) {
    const std::vector<std::string>& pieces = CheckPieces();
    std::string text(std::uniform_int_distribution<std::size_t>(0, 9)(random), 'x');
    for (int k = 0; k < count; ++k) {
        const bool rare = std::uniform_int_distribution<int>(1, rareIn)(random) == 1;
        const std::size_t last = rare ? pieces.size() - 1 : 5;
        text += pieces[std::uniform_int_distribution<std::size_t>(0, last)(random)];
    }
    return text;
}

// The check of eight bytes at a time says what reading one character at a time says, on text
// of every kind of character and of every ill-formed sequence, the words cut at every offset
// (a character across two words, a rare lead byte in a word of common ones, a sequence cut by
// the end).
TEST(Utf8, CheckAgreesWithReadingACharacterAtATime) {
    std::mt19937 random(5);
    for (int round = 0; round < 20000; ++round) {
        const std::string text =
            RandomCheckText(random, std::uniform_int_distribution<int>(0, 24)(random), 10);
        const Utf8Check expected = CheckOneCharacterAtATime(text);
        const Utf8Check check = CheckUtf8(text);
        ASSERT_EQ(check.valid, expected.valid) << testing::PrintToString(text);
        ASSERT_EQ(check.anyNonAscii, expected.anyNonAscii) << testing::PrintToString(text);
    }
}

// Texts of several blocks of 64 bytes, checked at every SIMD level, say the same: a block of
// common characters and one with a rarer character side by side, a character across the edge
// of two blocks, a word read one character at a time that ends inside the next block.
TEST(Utf8, CheckOfWholeBlocksAgreesAtEveryLevel) {
    const std::string a63(63, 'a');
    struct Case {
        const char* name;
        std::string text;
    };
    const Case cases[] = {
        {"two-byte character across the edge", a63 + "\xC3\xA9" + std::string(70, 'b')},
        {"three-byte character across the edge", a63 + "\xE3\x81\x82" + std::string(70, 'b')},
        {"its last byte beyond the edge", a63 + "a\xE3\x81\x82" + std::string(70, 'b')},
        {"missing continuation beyond the edge", a63 + "\xE3\x81" + std::string(70, 'b')},
        {"stray continuation at a block's start", std::string(64, 'a') + "\x80" + a63},
        {"rarer character across the edge", a63 + "\xF0\x9F\x98\x80" + std::string(70, 'b')},
        {"bad byte after a rarer block",
         std::string(60, 'a') + "\xED\x95\x9C" + a63 + "\xFF" + a63},
        {"four-byte character cut by the end", std::string(64 * 2, 'a') + "\xF0\x9F\x98"},
        {"three-byte character cut by the end of a block", std::string(62, 'a') + "\xE3\x81"},
    };
    for (const SimdLevel level : LevelsOfThisProcessor()) {
        const ByteMasks masks(level);
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << NameOf(level) << ", " << c.name);
            const Utf8Check expected = CheckOneCharacterAtATime(c.text);
            const Utf8Check check = CheckUtf8(c.text, masks);
            EXPECT_EQ(check.valid, expected.valid);
            EXPECT_EQ(check.anyNonAscii, expected.anyNonAscii);
        }
        std::mt19937 random(7);
        for (int round = 0; round < 4000; ++round) {
            const std::string text =
                RandomCheckText(random, std::uniform_int_distribution<int>(20, 160)(random),
                                round % 2 == 0 ? 400 : 40);
            const Utf8Check expected = CheckOneCharacterAtATime(text);
            const Utf8Check check = CheckUtf8(text, masks);
            ASSERT_EQ(check.valid, expected.valid) << NameOf(level) << testing::PrintToString(text);
            ASSERT_EQ(check.anyNonAscii, expected.anyNonAscii)
                << NameOf(level) << testing::PrintToString(text);
        }
    }
}

// Checked in parts side by side, a text says what it says checked whole, wherever the parts'
// places fall: inside a character, on a run of continuation bytes longer than any character
// holds, on a rarer character, near the ends.
TEST(Utf8, CheckInPartsAgreesWithTheWholeCheck) {
    const std::string a(40, 'a');
    const std::vector<std::string> fixed = {
        "",
        "\x80",
        a + "\xE3\x81\x82" + a,
        a + "\x80\x80\x80\x80\x80" + a,
        a + "\xF0\x9F\x98\x80\xE3\x81\x82\xC3\xA9" + a,
        "\xE3\x81\x82\xE3\x81",
    };
    std::mt19937 random(13);
    std::vector<std::string> texts = fixed;
    for (int round = 0; round < 1000; ++round) {
        texts.push_back(
            RandomCheckText(random, std::uniform_int_distribution<int>(0, 60)(random), 12));
    }
    for (const std::string& text : texts) {
        const Utf8Check whole = CheckUtf8(text);
        for (const std::size_t parts : {std::size_t{2}, std::size_t{3}, std::size_t{7}}) {
            const Utf8Check check = CheckUtf8InParts(text, parts);
            ASSERT_EQ(check.valid, whole.valid)
                << parts << " parts " << testing::PrintToString(text);
            ASSERT_EQ(check.anyNonAscii, whole.anyNonAscii)
                << parts << " parts " << testing::PrintToString(text);
        }
    }
}

// Keys from a cell column: ASCII a cell, 東 two, é one (code page 932 has it not, and it is
// narrow), 😀 two (wide).
TEST(Utf8, KeyBytesBeginAtTheCellColumn) {
    struct Case {
        const char* name;
        std::string line;
        std::int32_t column;
        std::string key;
    };
    const Case cases[] = {
        {"column 1 is the whole line", "ab東", 1, "ab東"},
        {"ASCII columns are bytes", "abc", 3, "c"},
        {"after a two-cell character", "東京x", 3, "京x"},
        {"inside a two-cell character: from the next one", "東京x", 2, "京x"},
        {"inside the last character: empty key", "a東", 3, ""},
        {"one past the end: empty key", "ab", 3, ""},
        {"beyond the line: empty key", "東", 9, ""},
        {"a narrow character outside code page 932", "éx", 2, "x"},
        {"a wide character outside code page 932", "😀x", 3, "x"},
        {"an invalid byte is one cell", "\xFFx", 2, "x"},
        {"a half-width katakana is one cell", "\xEF\xBD\xB1x", 2, "x"},
        {"a look-alike takes two cells", "\xE3\x80\x9Cx", 3, "x"},
        {"an overlong form is three bytes of a cell each", "\xE0\x80\x80x", 4, "x"},
        {"an encoded surrogate is three bytes of a cell each", "\xED\xA0\x80x", 4, "x"},
        {"a character cut at the line's end", "a\xE3\x81", 3, "\x81"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Utf8KeyBytesOf(c.line, c.column), c.key);
    }
}

// A line's key bytes decode to the key that the decoded line gives from its column: on lines
// long and short of ASCII, kana and kanji, half-width katakana, characters that code page 932
// does not hold exactly (a look-alike, a narrow and a wide one), characters of two and four
// bytes, and bytes that begin nothing (overlong forms, surrogates, cut characters, stray
// continuation bytes) wherever they stand.
TEST(Utf8, KeyBytesAreThoseOfTheKeyOfTheDecodedLine) {
    const std::vector<std::string> pieces = {"a",
                                             "Z",
                                             "\xE3\x81\x82",
                                             "\xE6\x9D\xB1",
                                             "\xEF\xBD\xB1",
                                             "\xE3\x80\x9C",
                                             "\xE2\x80\xA2",
                                             "\xEA\xB0\x80",
                                             "\xC3\xA9",
                                             "\xF0\x9F\x98\x80",
                                             "\xE0\x80\x80",
                                             "\xED\xA0\x80",
                                             "\xE3\x81",
                                             "\x80",
                                             "\xFF"};
    std::mt19937 random(28);
    for (int round = 0; round < 3000; ++round) {
        std::string line;
        // Lines of up to 40 pieces, most of them of the first five: long enough for a key to
        // begin beyond the first bytes that a quicker reading looks at.
        const auto length = static_cast<int>(random() % 41);
        for (int k = 0; k < length; ++k) {
            const std::size_t kinds = round % 2 == 0 ? 5 : pieces.size();
            line += pieces[random() % kinds];
        }
        const std::u16string text = DecodeUtf8(line);
        for (const std::int32_t column : {1, 2, 3, 4, 7, 10, 20, 60}) {
            const char16_t* const key =
                KeyStartInCells(text.data(), text.data() + text.size(), column - 1);
            const std::u16string expected =
                key == nullptr
                    ? u""
                    : std::u16string(key, static_cast<const char16_t*>(text.data() + text.size()));
            EXPECT_EQ(DecodeUtf8(Utf8KeyBytesOf(line, column)), expected)
                << testing::PrintToString(line) << " column " << column;
        }
    }
}

}  // namespace
}  // namespace tavisk
