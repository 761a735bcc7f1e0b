// SPDX-License-Identifier: MIT
#include "core/utf16.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>

#include "core/cell_width.h"

namespace tavisk {
namespace {

// Builds a byte string from numbers, so that zero bytes, which half of most UTF-16 units here are,
// stay in it; a plain string literal would end at the first one when made into a std::string. The
// decoding and splitting tests below spell their input with it, low byte first.
std::string Bytes(std::initializer_list<int> bytes) {
    std::string result;
    for (const int byte : bytes) result += static_cast<char>(byte);
    return result;
}

// Two bytes decode to the unit they spell, and an odd last byte b to the escape U+DC00 + b, so 7F
// gives DC7F. A last unit that is itself in the escapes' range is split into two escapes: 41 DC
// becomes DC41 DCDC, since a single DC41 at the end would be written back as the one byte 41. A
// lone high surrogate before an odd byte is split too, or it would pair with that byte's escape.
TEST(Utf16, EveryUnitReadsAsItselfAndWhatIsLeftOverAsEscapes) {
    const struct {
        const char* name;
        std::string littleEndian;
        std::u16string text;
    } cases[] = {
        {"characters", Bytes({'a', 0, 0x71, 0x67}), u"a東"},
        {"a surrogate pair", Bytes({0x3D, 0xD8, 0x00, 0xDE}), u"\U0001F600"},
        {"a lone high surrogate inside", Bytes({0x00, 0xD8, 'a', 0}),
         u"\xD800"
         u"a"},
        {"a lone low surrogate at the end", Bytes({0x00, 0xDE}), u"\xDE00"},
        {"a lone high surrogate at the end", Bytes({0x00, 0xD8}), u"\xD800"},
        {"an odd last byte", Bytes({'a', 0, 0x7F}), u"a\xDC7F"},
        {"an odd last byte after a lone surrogate", Bytes({0x00, 0xD8, 0x41}),
         u"\xDC00\xDCD8\xDC41"},
        {"a last unit of the escapes' range", Bytes({0x41, 0xDC}), u"\xDC41\xDCDC"},
        {"a run of them", Bytes({0x41, 0xDC, 0x42, 0xDC}), u"\xDC41\xDCDC\xDC42\xDCDC"},
        {"a pair before an odd byte stays a pair", Bytes({0x3D, 0xD8, 0x31, 0xDC, 0x07}),
         u"\U0001F431\xDC07"},
        {"a pair whose low half is of the escapes' range", Bytes({0x3D, 0xD8, 0x31, 0xDC}),
         u"\U0001F431"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DecodeUtf16(c.littleEndian, false), c.text);
        // Starts at a value no case expects, so the check for 0 fails if the encoder leaves the
        // count unset.
        std::size_t inexact = 99;
        EXPECT_EQ(EncodeUtf16(c.text, false, &inexact), c.littleEndian);
        EXPECT_EQ(inexact, 0u);
        std::string bigEndian = c.littleEndian;
        // Swaps the bytes within each whole unit; the bound k + 1 leaves an odd last byte where it
        // is, as it has no partner in either byte order.
        for (std::size_t k = 0; k + 1 < bigEndian.size(); k += 2) {
            std::swap(bigEndian[k], bigEndian[k + 1]);
        }
        EXPECT_EQ(EncodeUtf16(DecodeUtf16(bigEndian, true), true), bigEndian);
    }
}

// Escapes that an edit leaves at the end, whose bytes would read back as something else, are
// written as "?", as the lossy question says.
TEST(Utf16, EscapesThatWouldNotReadBackAreQuestionMarks) {
    std::size_t inexact = 0;
    // Written as bytes, the two escapes would be 41 42, a whole unit that reads back as U+4241 and
    // not as two escapes. Each becomes a full "?" unit and counts once in inexact.
    EXPECT_EQ(EncodeUtf16(u"a\xDC41\xDC42", false, &inexact), Bytes({'a', 0, '?', 0, '?', 0}));
    EXPECT_EQ(inexact, 2u);
    // One escape after whole units gives an odd last byte, which decodes to the same escape, so
    // nothing is lost.
    EXPECT_EQ(EncodeUtf16(u"a\xDC41", false, &inexact), Bytes({'a', 0, 0x41}));
    EXPECT_EQ(inexact, 0u);
    // An escape in the middle is a lone surrogate, written as its unit: it reads back so.
    EXPECT_EQ(EncodeUtf16(u"\xDC41"
                          u"a",
                          false, &inexact),
              Bytes({0x41, 0xDC, 'a', 0}));
    EXPECT_EQ(inexact, 0u);
}

TEST(Utf16, SplitsAtBreakUnitsOnly) {
    // U+0A0D holds both break bytes, and 0D 0A straddles two units.
    const std::string document =
        Bytes({0xFF, 0xFE, 'a', 0, '\r', 0, '\n', 0, 0x0D, 0x0A, 0x0A, 0, 'b', 0});
    // The 2 starts the split after the byte order mark. The first line is the "a" at bytes 2 and
    // 3, the break takes bytes 4 to 7, and the next line starts at 8. Offsets and lengths are in
    // bytes of the document, not in units.
    const DocumentLines crLf = SplitUtf16Lines(document, LineBreak::CrLf, 2, false);
    ASSERT_EQ(crLf.Count(), 2u);
    EXPECT_EQ(crLf.Start(0), 2u);
    EXPECT_EQ(crLf.Length(0), 2u);
    EXPECT_EQ(crLf.Start(1), 8u);
    // The document ends in "b" without a break.
    EXPECT_TRUE(crLf.BreakAdded());
    // The LF units at bytes 6 and 10 break the text into three lines, and the CR stays in the
    // first. U+0A0D at byte 8 breaks nothing, though it holds a 0A byte.
    const DocumentLines lf = SplitUtf16Lines(document, LineBreak::Lf, 2, false);
    EXPECT_EQ(lf.Count(), 3u);
    const DocumentLines odd =
        SplitUtf16Lines(Bytes({'a', 0, '\n', 0, 'b'}), LineBreak::Lf, 0, false);
    ASSERT_EQ(odd.Count(), 2u);
    EXPECT_EQ(odd.Length(1), 1u) << "the odd byte belongs to the last line";
    // An empty document still has one line, an empty one.
    EXPECT_EQ(SplitUtf16Lines("", LineBreak::Lf, 0, false).Count(), 1u);
}

TEST(Utf16, RandomUnitsComeBackAsTheyWere) {
    // The fixed seed gives the same documents on each run, so a round number in a failure can be
    // reproduced.
    std::mt19937 random(16);
    const char16_t units[] = {u'a',   u'\n',  u'\r',  0xD800, 0xDBFF,
                              0xDC00, 0xDC41, 0xDCFF, 0xDE00, u'東'};
    for (int round = 0; round < 1000; ++round) {
        std::string bytes;
        const int length = static_cast<int>(random() % 12);
        for (int k = 0; k < length; ++k) {
            const char16_t unit = units[random() % std::size(units)];
            bytes += static_cast<char>(unit & 0xFF);
            bytes += static_cast<char>(unit >> 8);
        }
        // About half the documents get an odd last byte, which may follow a lone surrogate or a
        // unit of the escapes' range.
        if (random() % 2 == 0) bytes += static_cast<char>(random() % 256);
        // The same bytes are read in both orders, so the big-endian pass sees other units: 61 00
        // is "a" in one and U+6100 in the other.
        for (const bool bigEndian : {false, true}) {
            std::size_t inexact = 99;
            ASSERT_EQ(EncodeUtf16(DecodeUtf16(bytes, bigEndian), bigEndian, &inexact), bytes)
                << "round " << round;
            ASSERT_EQ(inexact, 0u);
        }
    }
}

// A line's key bytes decode to the key that the decoded line gives from its column.
TEST(Utf16, KeyBytesAreThoseOfTheKeyOfTheDecodedLine) {
    std::mt19937 random(27);
    const char16_t units[] = {u'a', 0xD83D, 0xDE00, 0xD800, 0xDC41, u'東', u'ｱ', u'≒', u'é'};
    for (int round = 0; round < 500; ++round) {
        std::u16string line;
        const int length = static_cast<int>(random() % 12);
        for (int k = 0; k < length; ++k) line += units[random() % std::size(units)];
        for (const bool bigEndian : {false, true}) {
            // Not at the file's end, where its lone surrogates would read as escapes.
            const std::string bytes =
                EncodeUtf16(line + u"a", bigEndian).substr(0, 2 * line.size());
            // Column 2 falls inside a first character that is two cells wide, such as 東.
            for (const std::int32_t column : {1, 2, 3, 4, 7, 40}) {
                // The function takes the number of cells before the key, hence column - 1. A null
                // result is compared below as an empty key.
                const char16_t* const key =
                    KeyStartInCells(line.data(), line.data() + line.size(), column - 1);
                const std::string_view keyBytes = Utf16KeyBytesOf(bytes, bigEndian, column);
                // One unit for each byte is room enough, as even a unit split into escapes gives
                // two units for its two bytes. The returned end then cuts the string to what was
                // written.
                std::u16string decoded(keyBytes.size(), u'\0');
                decoded.resize(static_cast<std::size_t>(
                    DecodeUtf16Into(keyBytes, bigEndian, false, decoded.data()) - decoded.data()));
                EXPECT_EQ(decoded, key == nullptr
                                       ? u""
                                       : std::u16string(key, static_cast<const char16_t*>(
                                                                 line.data() + line.size())))
                    << "round " << round << " column " << column;
            }
        }
    }
}

}  // namespace
}  // namespace tavisk
