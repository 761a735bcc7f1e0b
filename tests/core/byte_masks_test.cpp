// SPDX-License-Identifier: MIT
// Every version of the byte and code unit masks against the plain reading of one at a time, on
// the same inputs: every byte value at every place, the edges of ranges, random runs, and the
// long runs that fill a counting lane.
#include "core/byte_masks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "core/eight_units.h"

namespace tavisk {
namespace {

// The 64 bytes that one mask covers.
using Block = std::array<unsigned char, 64>;

// Bit k of the result is the answer for block[k], so a block where only block[3] passes gives 8.
// The answer is widened to 64 bits before the shift, since k reaches 63. The braces also make a
// test that returns anything wider than bool, such as int, fail to compile as a narrowing.
std::uint64_t OneByOne(const Block& block, auto&& test) {
    std::uint64_t found = 0;
    for (unsigned k = 0; k < 64; ++k) found |= std::uint64_t{test(block[k])} << k;
    return found;
}

// Blocks that put every byte value at every place, and random ones.
std::vector<Block> Blocks() {
    std::vector<Block> blocks;
    // The step 7 is odd, so successive shifts differ in their remainder by 4. One block holds the
    // 64 values that share its shift's remainder, and the shifts 0, 7, 14 and 21 together hold all
    // 256. The sum wraps in the cast: k = 63 with shift 7 is 259, stored as 3.
    for (unsigned shift = 0; shift < 256; shift += 7) {
        Block block;
        for (unsigned k = 0; k < 64; ++k) block[k] = static_cast<unsigned char>(k * 4 + shift);
        blocks.push_back(block);
    }
    // The seed is fixed and the engine's output is set by the standard, so each call builds the
    // same blocks and a failure can be repeated.
    std::mt19937 random(3);
    for (int round = 0; round < 200; ++round) {
        Block block;
        for (unsigned char& b : block) b = static_cast<unsigned char>(random());
        blocks.push_back(block);
    }
    // Here a mask comes out all ones or all zeros: looking for 0x80 must set all 64 bits, looking
    // for 0x81 none. As a signed byte 0x80 is the lowest value, where a signed comparison differs
    // most from an unsigned one.
    Block same;
    same.fill(0x80);
    blocks.push_back(same);
    return blocks;
}

TEST(ByteMasks, EveryLevelFindsEqualBytesAsOneByOne) {
    // 0x7F, 0x80 and 0x81 stand around the point where a signed byte turns negative, and 0x00 and
    // 0xFF are the two ends of the unsigned range.
    const unsigned char wanted[] = {0x00, '\n', '\r', 0x7F, 0x80, 0x81, 0xFF};
    // Which versions run here depends on the processor that runs the test, so a pass on one
    // machine says nothing of a level that its list lacks.
    for (const SimdLevel level : LevelsOfThisProcessor()) {
        SCOPED_TRACE(NameOf(level));
        const ByteMasks masks(level);
        for (const Block& block : Blocks()) {
            for (const unsigned char byte : wanted) {
                // A mismatch ends the whole test at the first bad block. The byte is printed as an
                // int because a stream would write an unsigned char as a character, unreadable for
                // 0x00 or 0x80.
                ASSERT_EQ(masks.Equal64(block.data(), byte),
                          OneByOne(block, [&](unsigned char b) { return b == byte; }))
                    << "byte " << int{byte};
            }
        }
    }
}

TEST(ByteMasks, EveryLevelFindsBytesInRangesAsOneByOne) {
    struct Case {
        const char* name;
        std::vector<ByteRange> ranges;
    };
    // Both ends of a range belong to it, so {0x80, 0x80} is one byte. A range whose first is above
    // its last holds nothing: no byte is both at least 0x90 and at most 0x81. Such a range must
    // add no bits and must not disturb a full range beside it.
    const Case cases[] = {
        {"no ranges", {}},
        {"an empty range", {{0x90, 0x81}}},
        {"the code page's lead ranges", {{0x81, 0x9F}, {0xE0, 0xFC}}},
        {"an empty range beside a full one", {{0xA0, 0x9F}, {0xE0, 0xFC}}},
        {"one byte", {{0x80, 0x80}}},
        {"every byte", {{0x00, 0xFF}}},
        {"across the sign of a signed byte", {{0x70, 0x90}}},
        {"from zero", {{0x00, 0x0A}}},
        {"up to the top", {{0xF0, 0xFF}}},
        {"ranges that overlap", {{0x10, 0x40}, {0x30, 0x50}, {0xFE, 0xFE}}},
    };
    for (const SimdLevel level : LevelsOfThisProcessor()) {
        const ByteMasks masks(level);
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << NameOf(level) << ", " << c.name);
            for (const Block& block : Blocks()) {
                ASSERT_EQ(
                    masks.InRanges64(block.data(), c.ranges), OneByOne(block, [&](unsigned char b) {
                        // With no ranges any_of is false for each byte, so the expected mask is 0.
                        // A byte in two ranges, such as 0x35 in 0x10-0x40 and 0x30-0x50, still
                        // sets its bit just once.
                        return std::any_of(c.ranges.begin(), c.ranges.end(), [&](ByteRange r) {
                            return b >= r.first && b <= r.last;
                        });
                    }));
            }
        }
    }
}

TEST(ByteMasks, EveryLevelFindsAnyOfTheBytesAsOneByOne) {
    struct Case {
        const char* name;
        std::vector<unsigned char> bytes;
    };
    // A repeated byte must give the same mask as the byte alone, and an empty list must give 0.
    // The twelve-byte list is there for versions that hold each wanted byte in a register of its
    // own.
    const Case cases[] = {
        {"none", {}},
        {"one", {0x87}},
        {"the code page's duplicate leads", {0x87, 0xED, 0xEE, 0xFA}},
        {"a byte twice", {0x41, 0x41}},
        {"more than a register's worth of splats", {1, 2, 3, 5, 8, 13, 21, 34, 55, 89, 144, 233}},
        {"zero and the top byte", {0x00, 0xFF}},
    };
    for (const SimdLevel level : LevelsOfThisProcessor()) {
        const ByteMasks masks(level);
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << NameOf(level) << ", " << c.name);
            for (const Block& block : Blocks()) {
                ASSERT_EQ(masks.AnyOf64(block.data(), c.bytes),
                          OneByOne(block, [&](unsigned char b) {
                              return std::find(c.bytes.begin(), c.bytes.end(), b) != c.bytes.end();
                          }));
            }
        }
    }
}

TEST(ByteMasks, TheChosenLevelIsTheWidestUnlessTheBuildIsScalar) {
#if defined(TAVISK_SCALAR_SIMD)
    EXPECT_EQ(ChosenSimdLevel(), SimdLevel::Scalar);
#else
    // This ties the choice to the order of the list: the last level is the one taken, so a new
    // level has to be put in the list at its rank.
    EXPECT_EQ(ChosenSimdLevel(), LevelsOfThisProcessor().back());
#endif
    // Both builds must list the scalar level first, whatever the processor offers. The call to
    // front() also needs a list that is not empty.
    EXPECT_EQ(LevelsOfThisProcessor().front(), SimdLevel::Scalar);
}

// Every place where `pattern` begins in `bytes` from `from` on, one byte at a time.
std::vector<std::size_t> PlacesOneByOne(const std::string& bytes, std::size_t from,
                                        std::string_view pattern) {
    std::vector<std::size_t> places;
    // The end is tested with a sum because bytes.size() - pattern.size() would wrap for bytes
    // shorter than the pattern. Moving on by one even after a match keeps overlapping places: LF
    // LF in three LFs is found at 0 and at 1.
    for (std::size_t at = from; at + pattern.size() <= bytes.size(); ++at) {
        if (bytes.compare(at, pattern.size(), pattern) == 0) places.push_back(at);
    }
    return places;
}

// The search over all the bytes, with `room` places given at each call, resumed where the
// room ran out.
std::vector<std::size_t> PlacesInCalls(const ByteMasks& masks, const std::string& bytes,
                                       std::size_t from, std::string_view pattern,
                                       std::size_t room) {
    const auto* const p = reinterpret_cast<const unsigned char*>(bytes.data());
    std::vector<std::size_t> places;
    std::vector<std::size_t> out(room);
    // The search adds this to each place it writes, and the loop below takes it off again, so
    // place 5 arrives as 1005. A version that forgot the offset would give places that wrap to
    // huge numbers and fail the comparison.
    constexpr std::size_t Offset = 1000;
    for (std::size_t at = from; at < bytes.size();) {
        const ByteMasks::PlacesFound found =
            masks.PlacesOf(p, bytes.size(), at, pattern, Offset, out.data(), room);
        // EXPECT only records the failure, and ASSERT cannot be used in a function that returns a
        // value. The break on the next line is what keeps a search that stands still from looping
        // forever.
        EXPECT_GT(found.stop, at) << "no progress with room for " << room;
        if (found.stop <= at) break;
        // `written` points one past the last place of this call. Entries of `out` beyond it may be
        // left from an earlier call and must not be read.
        for (const std::size_t* q = out.data(); q != found.written; ++q) {
            places.push_back(*q - Offset);
        }
        // The next call starts exactly at `stop`. A stop set too far would lose places and one set
        // too near would give some twice, and both show when the joined list is compared.
        at = found.stop;
    }
    return places;
}

// A pair may straddle two blocks, stand at the very end, or overlap itself (CR CR LF, LF LF);
// a search resumed after the room ran out goes on where it stopped.
TEST(ByteMasks, EveryLevelFindsThePlacesOfAPatternAsOneByOne) {
    struct Case {
        const char* name;
        std::string_view pattern;
    };
    const Case cases[] = {
        {"a CR LF", "\r\n"},
        {"an LF", "\n"},
        {"a byte pair with the top bit", "\x81\x0D"},
        {"a byte twice", "\n\n"},
    };
    std::mt19937 random(17);
    // CR is in the alphabet twice, as \r and as \x0D, so two units in five are CR. That makes CR
    // LF, CR CR LF and the pair 0x81 CR frequent even in short inputs.
    const std::string alphabet = "\r\na\x81\x0D";
    std::vector<std::string> inputs;
    // Lengths up to 200 cover inputs shorter than a block, whole numbers of 64-byte blocks, and
    // each possible remainder after one or two of them.
    for (std::size_t length = 0; length <= 200; length += 1) {
        std::string bytes(length, 'a');
        for (char& c : bytes) c = alphabet[random() % alphabet.size()];
        inputs.push_back(bytes);
    }
    // All 320 places match a single LF, and 319 match LF LF, so with room for 64 or 100 the search
    // has to be resumed several times.
    inputs.push_back(std::string(64 * 5, '\n'));
    // The CR at 191 is the last byte of the third block and its LF the first of the fourth, so the
    // pair is seen only by looking across the border. The final CR has nothing after it and must
    // not count as a pair.
    inputs.push_back(std::string(64 * 3 - 1, 'a') + "\r\n" + std::string(64, 'a') + "\r");
    for (const SimdLevel level : LevelsOfThisProcessor()) {
        const ByteMasks masks(level);
        for (const Case& c : cases) {
            for (const std::string& bytes : inputs) {
                for (const std::size_t from : {std::size_t{0}, std::size_t{3}}) {
                    if (from > bytes.size()) continue;
                    const std::vector<std::size_t> expected =
                        PlacesOneByOne(bytes, from, c.pattern);
                    // A block can match at all of its 64 places, which just fills the smallest
                    // room. A room of 400 is more than the longest input can need, so there the
                    // search never runs out.
                    for (const std::size_t room :
                         {std::size_t{64}, std::size_t{100}, std::size_t{400}}) {
                        SCOPED_TRACE(testing::Message()
                                     << NameOf(level) << ", " << c.name << ", " << bytes.size()
                                     << " bytes from " << from << ", room " << room);
                        ASSERT_EQ(PlacesInCalls(masks, bytes, from, c.pattern, room), expected);
                    }
                }
            }
        }
    }
}

// The check of UTF-8 blocks read one byte at a time: which bytes the leads before each byte ask
// to be continuation bytes, block by block, up to the first block with a rarer byte or one
// whose continuation bytes are not those asked for.
ByteMasks::Utf8Blocks Utf8BlocksOneByOne(std::string_view bytes, std::uint64_t pending) {
    // Two entries more than the bytes let a lead in the last byte mark the places after it without
    // a bounds check, and give the pending bits a place to go even when there are no bytes.
    std::vector<bool> asked(bytes.size() + 2, false);
    asked[0] = (pending & 1) != 0;
    asked[1] = (pending & 2) != 0;
    const auto at = [&](std::size_t k) { return static_cast<unsigned char>(bytes[k]); };
    for (std::size_t k = 0; k < bytes.size(); ++k) {
        // A lead from 0xC0 asks for one continuation byte and one from 0xE0 for two. Leads from
        // 0xF0 would need a third, but their block ends the check as rarer before its validity
        // counts.
        if (at(k) >= 0xC0) asked[k + 1] = true;
        if (at(k) >= 0xE0) asked[k + 2] = true;
    }
    ByteMasks::Utf8Blocks blocks{0, true, false, pending};
    // `stop` never passes the size, so the difference cannot wrap. Fewer than 64 bytes at the end
    // are not looked at and lie beyond `stop`.
    for (; bytes.size() - blocks.stop >= 64; blocks.stop += 64) {
        bool rarer = false;
        bool valid = true;
        bool nonAscii = false;
        for (std::size_t k = blocks.stop; k < blocks.stop + 64; ++k) {
            const unsigned char b = at(k);
            // These bytes need more than a count of continuation bytes: 0xC0 and 0xC1 begin only
            // overlong forms, 0xE0 and 0xED allow only part of the continuation range after them,
            // and from 0xF0 on come four-byte leads and bytes that UTF-8 never uses.
            rarer = rarer || b == 0xC0 || b == 0xC1 || b == 0xE0 || b == 0xED || b >= 0xF0;
            // Comparing the two answers catches both faults at once: a continuation byte that no
            // lead asked for, and a missing one, as at the a in E3 81 a.
            valid = valid && asked[k] == (b >= 0x80 && b <= 0xBF);
            nonAscii = nonAscii || b >= 0x80;
        }
        // Rarer is tested before valid, so a block that has a rarer byte and a stray one stops the
        // check with `valid` still true. The other versions have to keep the same order.
        if (rarer) break;
        if (!valid) {
            blocks.valid = false;
            break;
        }
        blocks.nonAscii = blocks.nonAscii || nonAscii;
        // What the bytes up to the block's end ask of the two after it.
        const std::size_t next = blocks.stop + 64;
        // Bit 0 asks for the first byte after the block, bit 1 for the second. A block ending in
        // E3 gives 3, one ending in E3 81 gives 1, and one ending in C3 gives 1.
        blocks.pending = std::uint64_t{at(next - 1) >= 0xC0 || at(next - 2) >= 0xE0} |
                         std::uint64_t{at(next - 1) >= 0xE0} << 1;
    }
    return blocks;
}

// Runs of mostly the common characters of Japanese text, with now and then a rarer lead, a
// stray or missing continuation byte, cut at every length, after every kind of pending byte.
TEST(ByteMasks, EveryLevelChecksUtf8BlocksAsOneByOne) {
    const std::vector<std::string> common = {
        "a", "\xC3\xA9", "\xE3\x81\x82", "\xEF\xBD\xB1", "\xE6\x9D\xB1", "\xDF\xBF"};
    const std::vector<std::string> other = {
        "\x80", "\xC2",         "\xE3\x81",     "\xC0\xAF",
        "\xC1", "\xE0\xA4\x85", "\xED\x95\x9C", "\xF0\x9F\x98\x80",
        "\xF5", "\xFF",         "\xEE\x80\x80", "\xEC\xBF\xBF"};
    std::mt19937 random(23);
    std::vector<std::string> inputs;
    for (int round = 0; round < 3000; ++round) {
        std::string bytes;
        const std::size_t length = 64 + random() % 260;
        // A third of the inputs hold only common characters and so can pass many blocks. The rates
        // of 2 and 40 in a thousand put the first odd byte late in some inputs and early in
        // others.
        const int odds = round % 3 == 0 ? 0 : round % 3 == 1 ? 2 : 40;  // per thousand
        while (bytes.size() < length) {
            const bool rare = static_cast<int>(random() % 1000) < odds;
            bytes += rare ? other[random() % other.size()] : common[random() % common.size()];
        }
        inputs.push_back(bytes);
    }
    inputs.push_back(std::string(64 * 3, 'a'));
    // The character's lead is byte 63, so the first block ends with two bytes pending. In the next
    // input the lead is byte 62 and one byte stays pending.
    inputs.push_back(std::string(63, 'a') + "\xE3\x81\x82" + std::string(64, 'a'));
    inputs.push_back(std::string(62, 'a') + "\xE3\x81\x82" + std::string(64, 'a'));
    // Valid only when exactly one byte is pending: with 0 the 0x81 is a stray, and with 3 the a
    // after it stands where a second continuation byte was asked for.
    inputs.push_back(std::string("\x81").append(127, 'a'));
    for (const SimdLevel level : LevelsOfThisProcessor()) {
        const ByteMasks masks(level);
        for (const std::string& bytes : inputs) {
            // The value 2 is left out because it cannot arise: a lead that asks for the second
            // byte after it asks for the first as well.
            for (const std::uint64_t pending : {0u, 1u, 3u}) {
                SCOPED_TRACE(testing::Message() << NameOf(level) << ", pending " << pending << ", "
                                                << testing::PrintToString(bytes));
                const ByteMasks::Utf8Blocks expected = Utf8BlocksOneByOne(bytes, pending);
                const ByteMasks::Utf8Blocks blocks = masks.CheckUtf8Blocks(
                    reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), pending);
                ASSERT_EQ(blocks.stop, expected.stop);
                ASSERT_EQ(blocks.valid, expected.valid);
                ASSERT_EQ(blocks.nonAscii, expected.nonAscii);
                ASSERT_EQ(blocks.pending, expected.pending);
            }
        }
    }
}

// Code units around every edge that the scans test: ASCII's end, the surrogates, the top.
std::vector<char16_t> EdgeUnits() {
    return {0x0000, u'\n',  u'\r',  0x007F, 0x0080, 0x00FF, 0x0100, 0x07FF, 0x0800, 0x7FFF,
            0x8000, 0xD7FF, 0xD800, 0xDBFF, 0xDC00, 0xDFFF, 0xE000, 0xFF80, 0xFFFF};
}

template <class Units>
void ExpectEightUnitsAsOneByOne(const char* name) {
    SCOPED_TRACE(name);
    const std::vector<char16_t> edges = EdgeUnits();
    std::mt19937 random(11);
    // As value tests these pick units below 0x80, all surrogates, high surrogates, the one unit
    // 0xFFFF, and everything. Bits of 0 are the extreme case: WithAnyOf must find none of the
    // units and MaskedEqual all eight, the mask 0xFF.
    const struct {
        char16_t bits;
        char16_t value;
    } masked[] = {{0xFF80, 0}, {0xF800, 0xD800}, {0xFC00, 0xD800}, {0xFFFF, 0xFFFF}, {0, 0}};
    for (int round = 0; round < 2000; ++round) {
        char16_t units[8];
        for (char16_t& u : units) {
            // Even rounds draw from the edges, which random units would seldom hit, and odd rounds
            // draw from all 65536 values.
            u = round % 2 == 0 ? edges[random() % edges.size()] : static_cast<char16_t>(random());
        }
        const auto oneByOne = [&](auto&& test) {
            unsigned found = 0;
            for (unsigned k = 0; k < 8; ++k) found |= unsigned{test(units[k])} << k;
            return found;
        };
        for (const char16_t unit : edges) {
            ASSERT_EQ(Units::Equal(units, unit), oneByOne([&](char16_t u) { return u == unit; }));
        }
        for (const auto& [bits, value] : masked) {
            ASSERT_EQ(Units::WithAnyOf(units, bits),
                      oneByOne([&](char16_t u) { return (u & bits) != 0; }));
            ASSERT_EQ(Units::MaskedEqual(units, bits, value),
                      oneByOne([&](char16_t u) { return (u & bits) == value; }));
        }
    }
    // Counting: every length up to a few steps, and a run longer than a lane counts.
    std::vector<char16_t> text(8 * 0x10000 + 21, u'\n');
    for (std::size_t k = 0; k < text.size(); k += 5) text[k] = u'\r';
    // Lengths on both sides of 8, and 31, which leaves seven units over, test the change from
    // whole steps to single units. A length of 0 must count nothing.
    for (const std::size_t length : {std::size_t{0}, std::size_t{1}, std::size_t{7}, std::size_t{8},
                                     std::size_t{9}, std::size_t{31}, text.size()}) {
        EXPECT_EQ(Units::Count(text.data(), length, u'\n'),
                  static_cast<std::size_t>(std::count(text.begin(), text.begin() + length, u'\n')))
            << "length " << length;
    }
}

TEST(EightUnits, EveryVersionFindsWhatAUnitByUnitReadingFinds) {
    ExpectEightUnitsAsOneByOne<ScalarEightUnits>("scalar");
#if defined(TAVISK_SIMD_X86)
    ExpectEightUnitsAsOneByOne<Sse2EightUnits>("SSE2");
#endif
}

}  // namespace
}  // namespace tavisk
