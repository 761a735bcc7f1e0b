// SPDX-License-Identifier: MIT
#pragma once
// The ANSI form of a text: its bytes in code page 932 (Shift-JIS, Microsoft's table).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tavisk {

// Decodes code page 932 bytes. No byte is ever lost: a byte that begins no character becomes
// the code unit U+DC00 + byte, which EncodeAnsi turns back into that same byte.
std::u16string DecodeAnsi(std::string_view bytes);

// DecodeAnsi into storage of the caller's, which has room for bytes.size() code units (never
// more are written; only the units written are touched). Returns the end of what it wrote.
char16_t* DecodeAnsiInto(std::string_view bytes, char16_t* out);

// The length of the leading part of `bytes` that decodes the same whatever bytes follow them:
// all of them, or all but a last lead byte that begins a character (the byte after it may be
// its trail byte).
std::size_t AnsiCompleteLength(std::string_view bytes);

// Encodes to code page 932, with the best-fit fallbacks of the code page (U+301C -> 81 60);
// every other character that has no form becomes "?" (one byte). When `inexact` is given it
// receives the number of characters that were not kept exactly.
std::string EncodeAnsi(std::u16string_view text, std::size_t* inexact = nullptr);

// The number of bytes of the text's ANSI form.
std::int32_t ByteLength(std::u16string_view text);

// The text from byte column `start` (1-based) on, at most `length` bytes of its ANSI form,
// decoded again on their own: a cut that begins on a trail byte reads that byte on its own (the
// trail byte of 'ア' is 'A'), and a cut that ends after a lead byte keeps its escape. Nothing
// when `length` is 0 or less; of a range that begins before column 1, the columns from 1 on.
// `start` and `length` are 32-bit here, wider than the 16 bits the column and the key length
// were once limited to, so long lines and high columns work.
std::u16string MidByte(std::u16string_view s, std::int32_t start, std::int32_t length);

}  // namespace tavisk
