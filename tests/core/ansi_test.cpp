// SPDX-License-Identifier: MIT
#include "core/ansi.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>
#include <vector>

#include "core/code_page_932.h"
#include "tests/core/byte_string.h"

namespace tavisk {
namespace {

TEST(AnsiCodec, EveryOneByteSequenceComesBackAsItWas) {
    for (int byte = 0; byte <= 0xFF; ++byte) {
        const std::string bytes = Bytes({byte});
        std::size_t inexact = 99;
        EXPECT_EQ(EncodeAnsi(DecodeAnsi(bytes), &inexact), bytes) << "byte " << byte;
        EXPECT_EQ(inexact, 0u) << "byte " << byte;
    }
}

// Code page 932 has 398 codes of characters that also have another, preferred code: the
// NEC-selected IBM extensions in rows ED and EE, and twins in NEC row 13 (87) and in the IBM
// extensions (FA). Such a code comes back as the preferred one; every other pair of bytes comes
// back as it was.
TEST(AnsiCodec, EveryTwoByteSequenceComesBackAsItWasExceptDuplicateCodes) {
    const std::set<int> duplicateRows = {0x87, 0xED, 0xEE, 0xFA};
    int duplicates = 0;
    for (int lead = 0; lead <= 0xFF; ++lead) {
        for (int trail = 0; trail <= 0xFF; ++trail) {
            const std::string bytes = Bytes({lead, trail});
            const std::u16string text = DecodeAnsi(bytes);
            std::size_t inexact = 99;
            const std::string back = EncodeAnsi(text, &inexact);
            EXPECT_EQ(inexact, 0u) << std::hex << lead << ' ' << trail;
            if (back == bytes) continue;
            ++duplicates;
            EXPECT_TRUE(duplicateRows.contains(lead)) << std::hex << lead << ' ' << trail;
            EXPECT_EQ(text.size(), 1u);
            EXPECT_EQ(DecodeAnsi(back), text) << std::hex << lead << ' ' << trail;
            EXPECT_EQ(EncodeAnsi(DecodeAnsi(back)), back) << std::hex << lead << ' ' << trail;
        }
    }
    EXPECT_EQ(duplicates, 398);
}

TEST(AnsiCodec, NecSelectedIbmExtensionsComeBackInThePreferredForm) {
    for (int lead : {0xED, 0xEE}) {
        for (int trail = 0x40; trail <= 0xFC; ++trail) {
            const std::u16string text = DecodeAnsi(Bytes({lead, trail}));
            if (text.size() != 1) continue;  // a gap of the row
            const std::string preferred = EncodeAnsi(text);
            EXPECT_NE(static_cast<unsigned char>(preferred[0]), lead)
                << std::hex << lead << ' ' << trail;
        }
    }
}

TEST(AnsiCodec, BytesBelow0x80AreThemselves) {
    // Including 0x1A, 0x1C and 0x7F, which ICU's table would rotate, and 0x5C and 0x7E,
    // which are the backslash and the tilde in Microsoft's table.
    for (int byte = 0; byte < 0x80; ++byte) {
        EXPECT_EQ(DecodeAnsi(Bytes({byte})), std::u16string(1, char16_t(byte))) << byte;
        EXPECT_EQ(EncodeAnsi(std::u16string(1, char16_t(byte))), Bytes({byte})) << byte;
    }
}

TEST(AnsiCodec, BytesThatBeginNoCharacterAreKeptAsEscapes) {
    struct Case {
        const char* name;
        std::string bytes;
        std::u16string text;
    };
    const Case cases[] = {
        {"0x80", Bytes({0x80}), u"\xDC80"},
        {"0xA0", Bytes({0xA0}), u"\xDCA0"},
        {"0xFD to 0xFF", Bytes({0xFD, 0xFE, 0xFF}), u"\xDCFD\xDCFE\xDCFF"},
        {"lone lead byte at the end", Bytes({'a', 0x82}), u"a\xDC82"},
        {"lead byte before a byte that is no trail", Bytes({0x82, ' '}), u"\xDC82 "},
        {"lead byte before an unassigned pair", Bytes({0x85, 0x40}), u"\xDC85@"},
        {"byte after a failed lead is read again as a lead", Bytes({0x88, 0x88, 0x9F}),
         u"\xDC88亜"},
        {"whole characters around them", Bytes({0x8A, 0xBF, 0x80, 0xB1}), u"漢\xDC80ｱ"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DecodeAnsi(c.bytes), c.text);
        EXPECT_EQ(EncodeAnsi(c.text), c.bytes);
    }
}

TEST(AnsiCodec, EncodingUsesBestFitsAndQuestionMarksAndCountsThem) {
    struct Case {
        const char* name;
        std::u16string text;
        std::string bytes;
        std::size_t inexact;
    };
    const Case cases[] = {
        {"kanji", u"漢", Bytes({0x8A, 0xBF}), 0},
        {"half-width kana", u"ｱ", Bytes({0xB1}), 0},
        {"backslash stays", u"\\", "\\", 0},
        {"tilde stays", u"~", "~", 0},
        {"full-width tilde is 81 60", u"\uFF5E", Bytes({0x81, 0x60}), 0},
        {"wave dash takes its best fit", u"\u301C", Bytes({0x81, 0x60}), 1},
        {"minus sign takes its best fit", u"\u2212", Bytes({0x81, 0x7C}), 1},
        {"yen sign takes its best fit", u"\u00A5", "\\", 1},
        {"byte order mark is not dropped", u"a\uFEFFb", "a?b", 1},
        {"zero width space is not dropped", u"\u200B", "?", 1},
        {"soft hyphen is not dropped", u"\u00AD", "?", 1},
        {"character without a form", u"\uAC00", "?", 1},
        {"character beyond U+FFFF is one question mark", u"\U0001F600", "?", 1},
        {"escaped byte becomes its byte", u"\xDC80\xDCFF", Bytes({0x80, 0xFF}), 0},
        {"escape of a byte that is a character reads back as that character", u"\xDCB1",
         Bytes({0xB1}), 1},
        {"lone surrogate below the escapes has no form", u"\xDC41", "?", 1},
        {"lone high surrogate has no form", u"\xD800", "?", 1},
        {"counts every character not kept", u"\u301C\uFEFF漢\u2212",
         Bytes({0x81, 0x60, '?', 0x8A, 0xBF, 0x81, 0x7C}), 3},
        // After the escape of a lead byte, which is written as that byte alone.
        {"duplicate code keeps the pair that does not complete the lead byte", u"\xDCEE仼",
         Bytes({0xEE, 0xED, 0x4E}), 0},
        {"duplicate code keeps its preferred pair where that completes nothing", u"\xDC82仼",
         Bytes({0x82, 0xFA, 0x6A}), 0},
        {"ASCII letter that would complete it is counted",
         u"\xDC81"
         u"A",
         "?A", 1},
        {"escape that would complete it is counted", u"\xDC81\xDC81", Bytes({'?', 0x81}), 1},
        {"full-width character whose first byte would complete it is counted", u"\xDC82漢",
         Bytes({'?', 0x8A, 0xBF}), 1},
        {"best fit that would complete it is counted once", u"\xDC81\u00A5", "?\\", 1},
        {"lead byte at the end of the codec's slice, completed in the next one",
         std::u16string(8191, u'a') + u"\xDC82Q", std::string(8191, 'a') + "?Q", 1},
        {"byte that completes no lead byte", u"\xDC81 ", Bytes({0x81, ' '}), 0},
        {"escape of a byte that begins nothing",
         u"\xDC80"
         u"A",
         Bytes({0x80, 'A'}), 0},
        {"second half of a character beyond U+FFFF is no escape",
         u"\U00010081"
         u"A",
         "?A", 1},
        {"after eight units", u"aaaaaaa\xDCEE仼", "aaaaaaa" + Bytes({0xEE, 0xED, 0x4E}), 0},
        {"across the codec's slices", std::u16string(8191, u'a') + u"\xDCEE仼",
         std::string(8191, 'a') + Bytes({0xEE, 0xED, 0x4E}), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::size_t inexact = 99;
        EXPECT_EQ(EncodeAnsi(c.text, &inexact), c.bytes);
        EXPECT_EQ(inexact, c.inexact);
        EXPECT_EQ(ByteLength(c.text), static_cast<std::int32_t>(c.bytes.size()));
        // What is kept reads back as it was.
        EXPECT_EQ(DecodeAnsi(c.bytes) == c.text, c.inexact == 0);
    }
}

// Long enough that the codec's buffers are backed by large pages.
TEST(AnsiCodec, LongTextsComeBackWhole) {
    std::u16string text;
    for (int i = 0; text.size() < 3000000; ++i) {
        text += i % 7 == 0 ? u"abcdefghij" : (i % 2 == 0 ? u"漢ｱ" : u"字");
    }
    const std::string bytes = EncodeAnsi(text);
    EXPECT_EQ(static_cast<std::int32_t>(bytes.size()), ByteLength(text));
    EXPECT_EQ(DecodeAnsi(bytes), text);
}

TEST(AnsiCodec, CharactersComeBackWholeAtEveryOffsetOfALongText) {
    for (std::size_t before = 8180; before < 8200; ++before) {
        SCOPED_TRACE(before);
        const std::string bytes = std::string(before, 'a') + Bytes({0x8A, 0xBF, 0x82});
        EXPECT_EQ(DecodeAnsi(bytes), std::u16string(before, u'a') + u"漢\xDC82");
        const std::u16string beyondBmp = std::u16string(before, u'a') + u"\U0001F600b";
        std::size_t inexact = 0;
        EXPECT_EQ(EncodeAnsi(beyondBmp, &inexact), std::string(before, 'a') + "?b");
        EXPECT_EQ(inexact, 1u);
    }
}

// Bytes read one character at a time, as the table gives them: the reading that the codec's
// faster steps over many bytes at once must give.
std::u16string DecodeOneByOne(std::string_view bytes) {
    const CodePage932& table = CodePage932Table();
    std::u16string text;
    for (std::size_t i = 0; i < bytes.size();) {
        const auto byte = [&](std::size_t at) {
            return at < bytes.size() ? static_cast<unsigned char>(bytes[at]) : 0u;
        };
        const std::uint32_t decoded = table.decoded[byte(i) << 8 | byte(i + 1)];
        text += DecodedUnit(decoded);
        i += DecodedBytes(decoded);
    }
    return text;
}

// Long runs of lead bytes, pairs that are no character, lead bytes without pairs, bytes that
// begin nothing, and pairs across every place of a long text.
TEST(AnsiCodec, LongByteRunsDecodeAsOneCharacterAtATime) {
    const std::vector<std::string> pieces = {
        "a",           Bytes({0x88, 0x9F}), Bytes({0x82, 0xA0}), Bytes({0xE0, 0x40}),
        Bytes({0xB1}), Bytes({0x81}),       Bytes({0x9F}),       Bytes({0xFC}),
        Bytes({0x85}), Bytes({0xEB}),       Bytes({0x80}),       Bytes({0xA0}),
        Bytes({0xFD}), Bytes({0x40}),       Bytes({0x7F}),       Bytes({0xF0, 0x40})};
    std::mt19937 random(11);
    std::uniform_int_distribution<std::size_t> piece(0, pieces.size() - 1);
    std::uniform_int_distribution<int> length(0, 200);
    std::bernoulli_distribution plain(0.5);  // only characters, or anything
    for (int round = 0; round < 3000; ++round) {
        std::string bytes;
        const bool plainText = plain(random);
        for (int n = length(random); n > 0; --n)
            bytes += pieces[piece(random) % (plainText ? 5 : 16)];
        ASSERT_EQ(DecodeAnsi(bytes), DecodeOneByOne(bytes)) << "round " << round;
    }
    for (std::size_t before = 0; before < 140; ++before) {
        const std::string bytes =
            std::string(before, 'a') + Bytes({0x8A, 0xBF, 0x85, 0x40}) + std::string(70, '\x82');
        ASSERT_EQ(DecodeAnsi(bytes), DecodeOneByOne(bytes)) << "after " << before;
    }
}

// A text decoded inside a longer buffer ends where it ends: the bytes after it, which may be
// read, never complete its last character, at every length up to and past one block.
TEST(AnsiCodec, DecodingInsideABufferStopsAtTheEndOfTheText) {
    for (std::size_t before = 0; before < 140; ++before) {
        const std::string text = std::string(before, 'a') + Bytes({0x88, 0x9F, 0x82});
        const std::string buffer = text + Bytes({0xA0}) + std::string(80, 'z');
        std::u16string decoded(text.size(), u'\0');
        char16_t* const end = DecodeInto(std::string_view(buffer).substr(0, text.size()),
                                         buffer.size(), decoded.data());
        decoded.resize(static_cast<std::size_t>(end - decoded.data()));
        ASSERT_EQ(decoded, DecodeAnsi(text)) << "after " << before;
    }
}

// Every character of a long text is written as it is on its own, with surrogates, paired or
// alone, best fits and characters without a form at every place among ASCII or full-width
// characters. A character after the escape of a lead byte that it completes is not kept, and
// the lead byte, which cannot stay alone, is written as "?".
TEST(AnsiCodec, LongTextsEncodeAsOneCharacterAtATime) {
    const std::u16string odd[] = {u"\U0001F600", u"\xD800", u"\xDC00", u"\xDC82", u"\u301C",
                                  u"\uFEFF",     u"ｱ",      u"a",      u"\u00A5", u"\u00E9"};
    for (const std::u16string& piece : odd) {
        for (std::size_t place = 0; place < 48; ++place) {
            std::u16string text = std::u16string(24, u'漢') + std::u16string(24, u'a');
            text.replace(place, 1, piece);
            std::string expected;
            std::size_t expectedInexact = 0;
            for (std::size_t i = 0; i < text.size(); ++i) {
                const std::size_t length = i == place ? piece.size() : 1;
                std::size_t inexact = 0;
                const std::string form =
                    EncodeAnsi(std::u16string_view(text).substr(i, length), &inexact);
                const bool afterEscape = i > 0 && i - 1 == place && piece == u"\xDC82";
                if (afterEscape && DecodeAnsi(expected.substr(expected.size() - 1) + form) !=
                                       text.substr(i - 1, length + 1)) {
                    inexact = 1;
                    expected.back() = '?';  // the lead byte cannot stay alone
                }
                expected += form;
                expectedInexact += inexact;
                i += length - 1;
            }
            std::size_t inexact = 0;
            ASSERT_EQ(EncodeAnsi(text, &inexact), expected) << "place " << place;
            ASSERT_EQ(inexact, expectedInexact) << "place " << place;
        }
    }
}

TEST(AnsiCodec, ByteLengthCountsTheBytesOfTheAnsiForm) {
    EXPECT_EQ(ByteLength(u""), 0);
    EXPECT_EQ(ByteLength(u"aあb"), 4);
    EXPECT_EQ(ByteLength(u"漢字"), 4);
    EXPECT_EQ(std::u16string(u"漢字").size(), 2u);
}

TEST(AnsiCodec, MidByteCutsByByteColumn) {
    const std::u16string longLine = std::u16string(40000, u'a') + u"xyz";
    struct Case {
        const char* name;
        std::u16string s;
        std::int32_t start;
        std::int32_t length;
        std::u16string expected;
    };
    const Case cases[] = {
        {"length 0 gives nothing", u"abc", 1, 0, u""},
        {"negative length gives nothing whatever the start", u"abc", -5, -1, u""},
        {"length 0 at start 0", u"abc", 0, 0, u""},
        {"length beyond the end takes the rest", u"abc", 2, 100, u"bc"},
        {"start one past the end", u"abc", 4, 1, u""},
        {"start far past the end", u"abc", 9, 1, u""},
        {"full-width character", u"aあb", 2, 2, u"あ"},
        {"after a full-width character", u"aあb", 4, 1, u"b"},
        {"second kanji", u"漢字", 3, 2, u"字"},
        {"cut beginning on a trail byte decodes it alone", u"ア", 2, 1, u"A"},
        {"trail byte alone, then the next whole character", u"アア", 2, 3, u"Aア"},
        {"cut ending after a lead byte keeps its escape", u"aあ", 1, 2, u"a\xDC82"},
        {"start below 1 takes the columns that exist", u"abc", 0, 2, u"a"},
        {"start above 32767", longLine, 40001, 3, u"xyz"},
        {"length above 32767", longLine, 1, 40003, longLine},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MidByte(c.s, c.start, c.length), c.expected);
    }
}

}  // namespace
}  // namespace tavisk
