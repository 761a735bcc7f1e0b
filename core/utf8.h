// SPDX-License-Identifier: MIT
#pragma once
// UTF-8 text, worked on as the engine works on code page 932: no byte is ever lost. A byte that
// begins no well-formed sequence (a stray continuation byte, a cut or overlong sequence, an
// encoded surrogate) becomes the code unit U+DC00 + byte, the same escape that DecodeAnsi
// gives, and EncodeUtf8 turns it back into that byte.
#include <cstdint>
#include <string>
#include <string_view>

namespace tavisk {

class ByteMasks;
struct CodePage932;

struct Utf8Check {
    bool valid = true;         // every byte belongs to a well-formed sequence
    bool anyNonAscii = false;  // some byte is 0x80 or above
};

Utf8Check CheckUtf8(std::string_view bytes);

// The same, with the byte masks of a given SIMD level.
Utf8Check CheckUtf8(std::string_view bytes, const ByteMasks& masks);

// The same, the bytes checked in `parts` parts side by side (0: as many as pay).
Utf8Check CheckUtf8InParts(std::string_view bytes, std::size_t parts = 0);

std::u16string DecodeUtf8(std::string_view bytes);

// Decodes into `out`, which has room for bytes.size() code units (no character takes more
// units than bytes); returns the end of what was written.
char16_t* DecodeUtf8Into(std::string_view bytes, char16_t* out);

// The length of the leading part of `bytes` that decodes (and checks) the same whatever bytes
// follow them: all but a last sequence that more bytes could complete. At most 3 are left.
std::size_t Utf8CompleteLength(std::string_view bytes);

// Escapes go back to their bytes, but a lead byte's escape that the bytes after it would
// complete (an edit put it before escapes of continuation bytes) is written as "?"; any other
// lone surrogate, which no decoding gives, is written as U+FFFD. `inexact`, when given,
// receives the number of characters so written, which reading the bytes back does not give.
std::string EncodeUtf8(std::u16string_view text, std::size_t* inexact = nullptr);

// The bytes of a UTF-8 line from cell column `column` (1-based) on, the cells counted by
// CellsOf(c, CellRule::Utf8): the key that BuildLineTable cuts from the decoded line. A column
// inside a two-cell character starts at the character after it.
std::string_view Utf8KeyBytesOf(std::string_view line, std::int32_t column);
// The same with the code page's table at hand (CodePage932Table()), for a reader of many lines.
std::string_view Utf8KeyBytesOf(const CodePage932& table, std::string_view line,
                                std::int32_t column);

// The bytes of the characters of a UTF-8 line that lie wholly within cell columns
// first..last (1-based, both included): a two-cell character that either end cuts is left out.
std::string_view Utf8KeyBytesOf(std::string_view line, std::int32_t first, std::int32_t last);

}  // namespace tavisk
