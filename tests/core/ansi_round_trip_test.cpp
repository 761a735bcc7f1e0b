// Reading what was written gives the text back, always: a lead byte kept as an escape is never
// completed by the bytes written after it, on either way of writing (the text encoded, or the
// bytes rewritten in their encoded form).
#include <gtest/gtest.h>

#include <map>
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

TEST(AnsiRoundTrip, MidByteCutsTheFormThatKeepsTheText) {
    // ⟨EE⟩仼 is written EE ED 4E: from column 3 on the key is "N".
    EXPECT_EQ(MidByte(u"\xDCEE仼", 3, 1), u"N");
    EXPECT_EQ(MidByte(u"\xDCEE仼", 2, 2), u"仼");
}

}  // namespace
}  // namespace tavisk
