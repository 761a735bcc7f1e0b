// SPDX-License-Identifier: MIT
#pragma once
// Which of 64 bytes are something, a bit a byte (bit k for p[k]): the one way the byte scans
// compare many bytes at once, in a version for each SimdLevel.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "core/simd_level.h"

namespace tavisk {

// The bytes first..last; none when first > last.
struct ByteRange {
    std::uint8_t first;
    std::uint8_t last;
};

class ByteMasks {
public:
    explicit ByteMasks(SimdLevel level = ChosenSimdLevel());

    // The bytes from p on that are `byte`. p[0] .. p[63] are read by each of these.
    std::uint64_t Equal64(const unsigned char* p, unsigned char byte) const {
        return equal_(p, byte);
    }
    // The bytes that lie in any of the ranges.
    std::uint64_t InRanges64(const unsigned char* p, std::span<const ByteRange> ranges) const {
        return inRanges_(p, ranges.data(), ranges.size());
    }
    // The bytes that are any of `bytes`.
    std::uint64_t AnyOf64(const unsigned char* p, std::span<const unsigned char> bytes) const {
        return anyOf_(p, bytes.data(), bytes.size());
    }

    // Where a search for the places of a pattern stopped: at the end of the bytes, or where the
    // room for what it found ran out.
    struct PlacesFound {
        std::size_t stop;
        std::size_t* written;  // just after the last place written
    };
    // Writes offset + k, in order, for every place k in [from, size) where `pattern` (one or two
    // bytes) begins in p[0 .. size), to out .. out + room. It stops early, at a place it has not
    // yet looked at, when less room than 64 places is left. The whole search takes one call of
    // the level's version, whose comparisons of 64 bytes at a time are made inline.
    PlacesFound PlacesOf(const unsigned char* p, std::size_t size, std::size_t from,
                         std::string_view pattern, std::size_t offset, std::size_t* out,
                         std::size_t room) const {
        return placesOf_(p, size, from, pattern, offset, out, room);
    }

    // How far a UTF-8 check of whole blocks of 64 bytes from p got. Blocks of ASCII,
    // continuation bytes and the lead bytes C2..DF, E1..EC, EE and EF are checked: each lead
    // asks for one continuation byte after it (two for E1 and up), and a block is valid when its
    // continuation bytes are exactly those asked for. A bit of `pending` marks a byte of the next
    // block that is asked for (bit 0 for its first byte, bit 1 for its second).
    struct Utf8Blocks {
        // Where the first block that is not valid, or holds another byte, begins; or the end of
        // the last whole block.
        std::size_t stop;
        bool valid;             // false when the block at `stop` is not valid
        bool nonAscii;          // some byte before `stop` is 0x80 or above
        std::uint64_t pending;  // what the blocks before `stop` ask of the block there
    };
    // Checks the whole blocks of p[0 .. size), the first of which the bytes before p ask
    // `pending` of, in one call of the level's version.
    Utf8Blocks CheckUtf8Blocks(const unsigned char* p, std::size_t size,
                               std::uint64_t pending) const {
        return checkUtf8Blocks_(p, size, pending);
    }

private:
    using Equal = std::uint64_t (*)(const unsigned char*, unsigned char);
    using InRanges = std::uint64_t (*)(const unsigned char*, const ByteRange*, std::size_t);
    using AnyOf = std::uint64_t (*)(const unsigned char*, const unsigned char*, std::size_t);
    Equal equal_;
    InRanges inRanges_;
    AnyOf anyOf_;
    using PlacesOfFunction = PlacesFound (*)(const unsigned char*, std::size_t, std::size_t,
                                             std::string_view, std::size_t, std::size_t*,
                                             std::size_t);
    PlacesOfFunction placesOf_;
    using CheckUtf8BlocksFunction = Utf8Blocks (*)(const unsigned char*, std::size_t,
                                                   std::uint64_t);
    CheckUtf8BlocksFunction checkUtf8Blocks_;
};

// The masks of ChosenSimdLevel(), made once.
const ByteMasks& ChosenByteMasks();

}  // namespace tavisk
