// SPDX-License-Identifier: MIT
#pragma once
// Eight bytes read as one word, byte k in bits 8k to 8k + 7 on every processor: for the
// portable scans that test each byte's traits in its high bit.
#include <bit>
#include <cstdint>
#include <cstring>

namespace tavisk {

inline constexpr std::uint64_t HighBits = 0x8080808080808080u;

inline std::uint64_t LoadLittleEndian(const unsigned char* p) {
    std::uint64_t word;
    std::memcpy(&word, p, sizeof word);
    if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
    return word;
}

// The high bits of the bytes of `word` that are `byte`, and maybe of some bytes above such a
// byte (a borrow runs on): never one below the first such byte, and none when there is none.
inline std::uint64_t MaybeEqual(std::uint64_t word, unsigned char byte) {
    const std::uint64_t x = word ^ (0x0101010101010101u * byte);
    return (x - 0x0101010101010101u) & ~x & HighBits;
}

}  // namespace tavisk
