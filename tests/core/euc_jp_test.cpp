// SPDX-License-Identifier: MIT
#include "core/euc_jp.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "core/cell_width.h"

namespace tavisk {
namespace {

TEST(EucJp, ReadsItsCharactersAndKeepsEveryOtherByte) {
    const struct {
        const char* name;
        std::string bytes;
        std::u16string text;
    } cases[] = {
        {"ASCII", "ab\\~\x7f", u"ab\\~\x7f"},
        {"kana and kanji of JIS X 0208", "\xA4\xA2\xA5\xA2\xC5\xEC", u"あア東"},
        {"half-width kana", "\x8E\xB1\x8E\xDF", u"ｱﾟ"},
        {"JIS X 0212 of three bytes", "\x8F\xB0\xA1", u"丂"},
        {"the wave dash reads as code page 932 reads it", "\xA1\xC1", u"～"},
        {"a lead byte at the end", "a\xA4", u"a\xDCA4"},
        {"a lead byte before ASCII, which is read again", "\xA4z", u"\xDCA4z"},
        {"a kana lead before a byte that is no kana", "\x8E\xE0z", u"\xDC8E\xDCE0z"},
        {"a three-byte lead cut short", "\x8F\xB0", u"\xDC8F\xDCB0"},
        {"bytes that begin nothing", "\x80\xA0\xFF", u"\xDC80\xDCA0\xDCFF"},
        {"Latin-1", "Rodr\xEDguez", u"Rodr\xDCEDguez"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DecodeEucJp(c.bytes), c.text);
        std::size_t inexact = 99;
        EXPECT_EQ(EncodeEucJp(c.text, &inexact), c.bytes);
        EXPECT_EQ(inexact, 0u);
        const bool escapes = c.text.find_first_of(
                                 u"\xDC80\xDC8E\xDC8F\xDCA0\xDCA4\xDCB0\xDCE0"
                                 u"\xDCED\xDCFF") != std::u16string::npos;
        EXPECT_EQ(CheckEucJp(c.bytes).valid, !escapes);
    }
}

TEST(EucJp, WritesWhatItCannotHoldAsItsQuestionSays) {
    const struct {
        const char* name;
        std::u16string text;
        std::string bytes;
        std::size_t inexact;
    } cases[] = {
        {"a character without a form", u"a€", "a?", 1},
        {"a character beyond U+FFFF is one question mark", u"\U0001F600", "?", 1},
        {"the JIS wave dash takes its counterpart's bytes", u"〜", "\xA1\xC1", 1},
        {"the minus sign takes the full-width hyphen-minus's", u"−", "\xA1\xDD", 1},
        {"a lead byte's escape that the next character completes", u"\xDCA4\u6771", "?\xC5\xEC", 1},
        {"two escapes that an edit put together", u"\xDCA4\xDCA2", "?\xA2", 1},
        {"an escape after which nothing completes it", u"\xDCA4z", "\xA4z", 0},
        // Both leads would be read with the bytes after them.
        {"a three-byte lead before two row bytes", u"\xDC8F\xDCB0\xDCA1", "??\xA1", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::size_t inexact = 99;
        EXPECT_EQ(EncodeEucJp(c.text, &inexact), c.bytes);
        EXPECT_EQ(inexact, c.inexact);
    }
}

TEST(EucJp, CompleteLengthLeavesOnlyACharacterThatMoreBytesCouldComplete) {
    EXPECT_EQ(EucJpCompleteLength("ab"), 2u);
    EXPECT_EQ(EucJpCompleteLength("a\xA4"), 1u);
    EXPECT_EQ(EucJpCompleteLength("\xA4\xA2\xA4"), 2u);
    EXPECT_EQ(EucJpCompleteLength("\xA4\xA2\xA4\xA2"), 4u);
    EXPECT_EQ(EucJpCompleteLength("\x8F\xB0"), 0u);
    EXPECT_EQ(EucJpCompleteLength("\x8F\xB0\xA1"), 3u);
    EXPECT_EQ(EucJpCompleteLength("\x80"), 1u);
}

// Random bytes of every kind come back as the same text, byte for byte but for duplicate codes
// (JIS X 0212 holds a few characters of JIS X 0208's extensions), and decode the same in two
// pieces cut where the complete length says.
TEST(EucJp, RandomBytesComeBackAsTheyWere) {
    std::mt19937 random(21);
    for (int round = 0; round < 500; ++round) {
        std::string bytes;
        const int length = static_cast<int>(random() % 40);
        for (int k = 0; k < length; ++k) {
            const unsigned kind = random() % 4;
            bytes += static_cast<char>(kind == 0   ? 'a' + random() % 26
                                       : kind == 1 ? 0xA1 + random() % 94
                                       : kind == 2 ? 0x8E + random() % 2
                                                   : random() % 256);
        }
        std::size_t inexact = 99;
        const std::u16string text = DecodeEucJp(bytes);
        const std::string written = EncodeEucJp(text, &inexact);
        ASSERT_EQ(DecodeEucJp(written), text) << "round " << round;
        ASSERT_EQ(inexact, 0u);
        const std::size_t complete = EucJpCompleteLength(bytes.substr(0, bytes.size() / 2));
        ASSERT_EQ(DecodeEucJp(bytes.substr(0, complete)) + DecodeEucJp(bytes.substr(complete)),
                  DecodeEucJp(bytes))
            << "round " << round;
    }
}

// A line's key bytes decode to the key that the decoded line gives from its column, and a
// character begins where reading the bytes from their start begins one, on random bytes of
// every kind.
TEST(EucJp, KeyBytesAndCharacterStartsAreThoseOfTheDecodedLine) {
    std::mt19937 random(27);
    for (int round = 0; round < 500; ++round) {
        std::string bytes;
        const int length = static_cast<int>(random() % 30);
        for (int k = 0; k < length; ++k) {
            const unsigned kind = random() % 5;
            bytes += static_cast<char>(kind == 0   ? 'a' + random() % 26
                                       : kind <= 2 ? 0xA1 + random() % 94
                                       : kind == 3 ? 0x8E + random() % 2
                                                   : random() % 256);
        }
        SCOPED_TRACE(testing::Message() << "round " << round);
        const std::u16string line = DecodeEucJp(bytes);
        for (const std::int32_t column : {1, 2, 3, 4, 7, 40}) {
            const char16_t* const key =
                KeyStartInCells(line.data(), line.data() + line.size(), column - 1);
            const std::u16string expected =
                key == nullptr ? u"" : std::u16string(key, line.data() + line.size());
            EXPECT_EQ(DecodeEucJp(EucJpKeyBytesOf(bytes, column)), expected) << "column " << column;
        }
        // Where each character begins, read one at a time: a character takes the fewest bytes
        // that read as the first unit of the rest, with the rest of it after them.
        std::vector<bool> begins(bytes.size() + 1, false);
        for (std::size_t at = 0; at < bytes.size();) {
            begins[at] = true;
            const std::u16string rest = DecodeEucJp(bytes.substr(at));
            std::size_t taken = 1;
            while (DecodeEucJp(bytes.substr(at, taken)) != rest.substr(0, 1) ||
                   DecodeEucJp(bytes.substr(at + taken)) != rest.substr(1)) {
                ++taken;
            }
            at += taken;
        }
        for (std::size_t at = 0; at < bytes.size(); ++at) {
            EXPECT_EQ(EucJpCharacterBeginsAt(bytes, at), begins[at]) << "at " << at;
        }
    }
}

}  // namespace
}  // namespace tavisk
