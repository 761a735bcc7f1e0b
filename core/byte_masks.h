// SPDX-License-Identifier: MIT
#pragma once
// Which of 64 bytes are something, a bit a byte (bit k for p[k]): the one way the byte scans
// compare many bytes at once, in a version for each SimdLevel.
#include <cstddef>
#include <cstdint>
#include <span>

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

private:
    using Equal = std::uint64_t (*)(const unsigned char*, unsigned char);
    using InRanges = std::uint64_t (*)(const unsigned char*, const ByteRange*, std::size_t);
    using AnyOf = std::uint64_t (*)(const unsigned char*, const unsigned char*, std::size_t);
    Equal equal_;
    InRanges inRanges_;
    AnyOf anyOf_;
};

// The masks of ChosenSimdLevel(), made once.
const ByteMasks& ChosenByteMasks();

}  // namespace tavisk
