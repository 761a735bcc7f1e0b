// SPDX-License-Identifier: MIT
#pragma once
// One UTF-8 character at a time, as DecodeUtf8 reads them: for the readers that decode only as
// far as they need (a key's first few characters), inline where they are read.
#include <cstddef>
#include <cstdint>

namespace tavisk {

inline bool IsUtf8Continuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// The length (2 to 4) of the well-formed sequence at p, as Utf8SequenceAt, for any lead byte.
int LongUtf8SequenceAt(const unsigned char* p, std::size_t available, char32_t& c);

// The length (1 to 4) of the well-formed sequence at p, of which `available` bytes may be
// read, with its code point in `c`; 0 when none begins there. ASCII and the three-byte
// characters of Japanese text (U+0800 to U+FFFF but the surrogates) are read inline.
inline int Utf8SequenceAt(const unsigned char* p, std::size_t available, char32_t& c) {
    const unsigned lead = p[0];
    if (lead < 0x80) {
        c = lead;
        return 1;
    }
    if ((lead & 0xF0) == 0xE0 && available >= 3 && IsUtf8Continuation(p[1]) &&
        IsUtf8Continuation(p[2])) {
        const char32_t code = (lead & 0x0F) << 12 | (p[1] & 0x3Fu) << 6 | (p[2] & 0x3Fu);
        if (code >= 0x800 && (code & 0xF800) != 0xD800) {
            c = code;
            return 3;
        }
        return 0;
    }
    return LongUtf8SequenceAt(p, available, c);
}

// The character at p (at least one byte available), or the escape U+DC00 + byte of a first
// byte that begins no well-formed sequence; returns the bytes it takes.
inline int Utf8CharacterAt(const unsigned char* p, std::size_t available, char32_t& c) {
    const int length = Utf8SequenceAt(p, available, c);
    if (length != 0) return length;
    c = 0xDC00 + p[0];
    return 1;
}

}  // namespace tavisk
