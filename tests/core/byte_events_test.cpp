// SPDX-License-Identifier: MIT
// The byte search finds its events one byte or 16, 32 or 64 bytes at a time, as wide as the
// processor goes. Every level that this processor has is held against a reading of one byte at
// a time, on random bytes dense in lead bytes, trail bytes and the patterns' bytes.
#include "core/byte_events.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "core/code_page_932.h"
#include "core/other_form_pairs.h"

namespace tavisk {
namespace {

// What the search finds at place k of p, read on its own.
ByteEvents::Found EventsOneByOne(const unsigned char* p, const std::vector<std::string>& patterns,
                                 const OtherFormPairs* otherForms) {
    ByteEvents::Found found;
    for (unsigned k = 0; k < 64; ++k) {
        const std::uint64_t bit = std::uint64_t{1} << k;
        for (const OtherFormPairs::Lead& lead :
             otherForms ? otherForms->Leads() : std::vector<OtherFormPairs::Lead>{}) {
            if (p[k] == lead.lead && p[k + 1] >= lead.firstTrail && p[k + 1] <= lead.lastTrail) {
                found.otherForms |= bit;
            }
        }
        for (const std::string& pattern : patterns) {
            if (p[k] == static_cast<unsigned char>(pattern.front()) &&
                p[k + pattern.size() - 1] == static_cast<unsigned char>(pattern.back())) {
                found.patterns |= bit;
            }
        }
    }
    return found;
}

std::uint64_t InLeadRangesOneByOne(const unsigned char* p, const CodePage932& table) {
    std::uint64_t in = 0;
    for (unsigned k = 0; k < 64; ++k) {
        for (const auto& [first, last] : table.leadRanges) {
            if (p[k] >= first && p[k] <= last) in |= std::uint64_t{1} << k;
        }
    }
    return in;
}

TEST(ByteEvents, EveryWidthFindsWhatAByteByByteReadingFinds) {
    using namespace std::string_literals;
    const CodePage932& table = CodePage932Table();
    const OtherFormPairs every(table);
    const OtherFormPairs some(table, [](unsigned lead, unsigned) { return lead == 0xED; });
    // The three pairs whose other forms can stand in あ's bytes: leads ED, EE and FA with one
    // trail each, a small box of pairs that the widest level looks at first.
    const OtherFormPairs few(table, [](unsigned lead, unsigned trail) {
        return (lead == 0xED || lead == 0xEE) ? trail == 0x65 : lead == 0xFA && trail == 0x59;
    });
    struct Case {
        const char* name;
        std::vector<std::string> patterns;
        const OtherFormPairs* otherForms;
    };
    const Case cases[] = {
        {"one pair", {"\x82\xa0"}, &every},
        {"one byte, no duplicate codes", {"a"}, nullptr},
        {"two patterns and some of the pairs", {"\xed\x40", "\xfa\x5c"}, &some},
        {"a few pairs far apart", {"\x82\xa0"}, &few},
        {"more patterns than a loop is made for",
         {"\x82\xa0", "a\x82", "\x88\x9f\xed", "\xfa\x5c\x81"},
         &every},
        {"a long pattern",
         {"\x82\xa0\x82\xa2\x82\xa4\x82\xa6\x82\xa8\x82\xa9\x82\xab\x82\xad"},
         &every},
    };
    // Bytes of the cases' patterns and of the pairs' leads and trails, and others (a NUL
    // among them, so the string is told its length).
    const std::string bytes =
        "a \x82\xa0\xa2\xa4\xa6\xa8\xa9\xab\xad\x88\x9f\xed\xee\xfa\x5c"
        "\x40\x87\x90\x85\x81\xfc\x80\xfd\xff\x00\x7f\x4a\x5b\x65\x59\xef\xf0"
        "\r\n"s;
    std::mt19937 random(5);
    const auto below = [&](std::size_t n) {
        return std::uniform_int_distribution<std::size_t>(0, n - 1)(random);
    };
    for (const Case& c : cases) {
        for (const SimdLevel level : LevelsOfThisProcessor()) {
            SCOPED_TRACE(testing::Message() << c.name << ", " << NameOf(level));
            const ByteEvents events(c.patterns, c.otherForms, table, level);
            for (int round = 0; round < 300; ++round) {
                const std::size_t blocks = 1 + below(4);
                // Most rounds hold few events, so that whole blocks are passed over.
                const std::size_t spread = round % 2 == 0 ? bytes.size() : 2;
                std::vector<unsigned char> p(64 * blocks + events.Reach());
                for (unsigned char& b : p) {
                    b = below(8) == 0 ? static_cast<unsigned char>(bytes[below(bytes.size())])
                                      : static_cast<unsigned char>(bytes[below(spread)]);
                }
                std::size_t first = blocks;
                ByteEvents::Found expected;
                for (std::size_t block = 0; block < blocks && first == blocks; ++block) {
                    expected = EventsOneByOne(p.data() + 64 * block, c.patterns, c.otherForms);
                    if ((expected.otherForms | expected.patterns) != 0) first = block;
                }
                const ByteEvents::Next next = events.FirstWithEvents(p.data(), blocks);
                ASSERT_EQ(next.block, first) << "round " << round;
                if (first == blocks) continue;
                EXPECT_EQ(next.found.otherForms, expected.otherForms) << "round " << round;
                EXPECT_EQ(next.found.patterns, expected.patterns) << "round " << round;
                EXPECT_EQ(events.InLeadRanges64(p.data()), InLeadRangesOneByOne(p.data(), table))
                    << "round " << round;
            }
        }
    }
}

}  // namespace
}  // namespace tavisk
