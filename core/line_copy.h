// SPDX-License-Identifier: MIT
#pragma once
// The copy of one line into a command's result, made for the lengths lines have.
#include <algorithm>
#include <cstddef>
#include <cstring>

namespace tavisk {

// Copies `Half` to 2 * Half bytes as two moves of Half bytes that may overlap.
template <std::size_t Half>
inline void CopyAsTwoMoves(char* out, const char* from, std::size_t count) {
    char head[Half];
    char tail[Half];
    std::memcpy(head, from, Half);
    std::memcpy(tail, from + count - Half, Half);
    std::memcpy(out, head, Half);
    std::memcpy(out + count - Half, tail, Half);
}

// Copies `count` bytes and returns their end in `out`: from 16 to 128 as two moves, which for a
// line of the usual length costs less than a call. No byte outside the line is read or written,
// so no cache line beyond the line's own is waited for.
inline char* CopyLineBytes(char* out, const char* from, std::size_t count) {
    if (count > 64 && count <= 128) {
        CopyAsTwoMoves<64>(out, from, count);
    } else if (count >= 32 && count <= 64) {
        CopyAsTwoMoves<32>(out, from, count);
    } else if (count >= 16 && count < 32) {
        CopyAsTwoMoves<16>(out, from, count);
    } else {
        std::copy_n(from, count, out);
    }
    return out + count;
}

}  // namespace tavisk
