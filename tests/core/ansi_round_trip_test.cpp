// SPDX-License-Identifier: MIT
// Reading what was written gives the text back, always: a lead byte kept as an escape is never
// completed by the bytes written after it, on either way of writing (the text encoded, or the
// bytes rewritten in their encoded form).
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <vector>

#include "core/ansi.h"
#include "core/code_page_932.h"
#include "tests/core/byte_string.h"

namespace tavisk {
namespace {

// Every pair of bytes that stands for a character which another pair stands for too.
std::vector<std::string> PairsOfDuplicateCharacters() {
    const CodePage932& table = CodePage932Table();
    std::map<char16_t, std::vector<std::string>> pairsOf;
    for (int lead = 0x80; lead <= 0xFF; ++lead) {
        for (int trail = 0; trail <= 0xFF; ++trail) {
            const std::uint32_t decoded = table.decoded[lead << 8 | trail];
            if (DecodedBytes(decoded) == 2) {
                pairsOf[DecodedUnit(decoded)].push_back(Bytes({lead, trail}));
            }
        }
    }
    std::vector<std::string> pairs;
    for (const auto& [character, itsPairs] : pairsOf) {
        if (itsPairs.size() > 1) pairs.insert(pairs.end(), itsPairs.begin(), itsPairs.end());
    }
    return pairs;
}

// The bytes rewritten in their encoded form, inside a buffer that may be read beyond them.
std::string InEncodedForm(const std::string& bytes) {
    std::string buffer = bytes + std::string(80, 'z');
    WriteInEncodedForm(buffer.data(), bytes.size(), buffer.size());
    return buffer.substr(0, bytes.size());
}

// Every byte from 0x80 on before every pair of a duplicate character, where the byte is left
// alone wherever the pair's first byte does not complete it: at the start, where the text is
// encoded eight units at a time, and where the bytes are read 64 at a time.
TEST(AnsiRoundTrip, AnEscapedByteBeforeEveryDuplicatePairReadsBackAsItWas) {
    const std::vector<std::string> pairs = PairsOfDuplicateCharacters();
    ASSERT_EQ(pairs.size(), 398u + 396u);  // 398 codes of 396 characters written another way
    int rewrittenAfterEscape = 0;
    for (const std::size_t before : {0, 7, 63}) {
        for (int escaped = 0x80; escaped <= 0xFF; ++escaped) {
            for (const std::string& pair : pairs) {
                const std::string bytes =
                    std::string(before, 'a') + Bytes({escaped}) + pair + std::string(70, 'a');
                const std::u16string text = DecodeAnsi(bytes);
                std::size_t inexact = 99;
                const std::string written = EncodeAnsi(text, &inexact);
                const auto where = [&] {
                    return testing::Message()
                           << std::hex << escaped << ' ' << int(std::uint8_t(pair[0])) << ' '
                           << int(std::uint8_t(pair[1])) << std::dec << " after " << before;
                };
                ASSERT_EQ(DecodeAnsi(written), text) << where();
                ASSERT_EQ(inexact, 0u) << where();
                ASSERT_EQ(InEncodedForm(bytes), written) << where();
                const bool leftAlone = text[before] == EscapeBase + escaped &&
                                       CodePage932Table().leadLength[escaped] == 2;
                rewrittenAfterEscape +=
                    before == 0 && leftAlone && EncodeAnsi(text.substr(1, 1)) != pair;
            }
        }
    }
    // Every lead byte left alone before every pair that is written in another form.
    EXPECT_EQ(rewrittenAfterEscape, 2750);
}

// Bytes where a duplicate lead may begin a pair or end one, after runs of lead bytes that pair
// up or do not: lead bytes, the duplicate leads, bytes that only end pairs, ASCII.
std::string RandomLeadHeavyBytes(std::mt19937& random, std::size_t length) {
    static const std::vector<int> alphabet = {0x87, 0xED, 0xEE, 0xFA, 0xFB, 0x81, 0x82, 0x88,
                                              0x9F, 0xE0, 0xEF, 0xF0, 0xFC, 0x40, 0x4E, 0x6A,
                                              0x7F, 0x80, 0xA0, 0xB1, 0xFD, 'a',  '0',  ' '};
    std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
    std::string bytes;
    for (std::size_t i = 0; i < length; ++i) bytes += static_cast<char>(alphabet[pick(random)]);
    return bytes;
}

std::string DecodedAndEncoded(const std::string& bytes) { return EncodeAnsi(DecodeAnsi(bytes)); }

// Bytes rewritten in place are what decoding and encoding them gives, whatever comes before a
// duplicate lead, at every length around the 64-byte blocks, with and without more bytes
// readable after them.
TEST(AnsiRoundTrip, BytesRewrittenInTheirEncodedFormAreWhatDecodingAndEncodingGive) {
    std::mt19937 random(17);
    for (int round = 0; round < 4000; ++round) {
        const std::string bytes = RandomLeadHeavyBytes(random, random() % 200);
        const std::string expected = DecodedAndEncoded(bytes);
        ASSERT_EQ(InEncodedForm(bytes), expected) << "round " << round;
        std::string exact = bytes;
        WriteInEncodedForm(exact.data(), exact.size(), exact.size());
        ASSERT_EQ(exact, expected) << "round " << round << ", nothing readable after";
    }
}

// The pairs found without writing are those that the rewrite changes, with the bytes they had,
// also after an escaped lead byte that gives a pair another form, with and without bytes
// readable after them.
TEST(AnsiRoundTrip, PairsFoundToBeRewrittenAreThoseTheRewriteChanges) {
    std::mt19937 random(19);
    int found = 0;
    for (int round = 0; round < 4000; ++round) {
        const std::string bytes = RandomLeadHeavyBytes(random, random() % 200);
        for (const std::size_t readable : {bytes.size(), bytes.size() + 80}) {
            const std::string buffer = bytes + std::string(readable - bytes.size(), 'z');
            std::string written = buffer;
            std::vector<RewrittenPair> rewritten;
            WriteInEncodedForm(written.data(), bytes.size(), readable, &rewritten);
            std::vector<RewrittenPair> seen;
            FindRewrittenPairs(buffer.data(), bytes.size(), readable, seen);
            ASSERT_EQ(seen.size(), rewritten.size()) << "round " << round;
            for (std::size_t k = 0; k < seen.size(); ++k) {
                EXPECT_EQ(seen[k].at, rewritten[k].at) << "round " << round;
                EXPECT_EQ(seen[k].bytes, rewritten[k].bytes) << "round " << round;
            }
            found += static_cast<int>(seen.size());
        }
    }
    EXPECT_GT(found, 100);
}

// Several lines rewritten at once, breaks and all, are each what it would be on its own: a
// lead byte at a line's end is left alone there, not paired with the break.
TEST(AnsiRoundTrip, LinesRewrittenAtOnceAreEachWhatItIsOnItsOwn) {
    std::mt19937 random(18);
    for (const std::string lineBreak : {"\r\n", "\n"}) {
        for (int round = 0; round < 500; ++round) {
            std::string joined;
            std::string expected;
            for (int line = 0; line < 12; ++line) {
                const std::string bytes = RandomLeadHeavyBytes(random, random() % 90);
                joined += bytes + lineBreak;
                expected += DecodedAndEncoded(bytes) + lineBreak;
            }
            WriteInEncodedForm(joined.data(), joined.size(), joined.size());
            ASSERT_EQ(joined, expected) << "round " << round;
        }
    }
}

TEST(AnsiRoundTrip, MidByteCutsTheFormThatKeepsTheText) {
    // ⟨EE⟩仼 is written EE ED 4E: from column 3 on the key is "N".
    EXPECT_EQ(MidByte(u"\xDCEE仼", 3, 1), u"N");
    EXPECT_EQ(MidByte(u"\xDCEE仼", 2, 2), u"仼");
}

}  // namespace
}  // namespace tavisk
