// SPDX-License-Identifier: MIT
#pragma once
// EUC-JP text, worked on as code page 932 is: no byte is ever lost. The characters are ICU's
// "EUC-JP" converter's (euc-jp-2007: JIS X 0208 and JIS X 0212 with Microsoft's mappings, so
// A1 C1 reads as U+FF5E, as 81 60 does in code page 932), asked once into lookup tables. A byte
// that begins no character becomes the code unit U+DC00 + byte, and a lead byte that the bytes
// after it cannot complete gives its escape while the next byte is read again on its own.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tavisk {

struct EucJpCheck {
    bool valid = true;         // every byte is part of a character
    bool anyNonAscii = false;  // some byte is 0x80 or above
};

EucJpCheck CheckEucJp(std::string_view bytes);

std::u16string DecodeEucJp(std::string_view bytes);

// Decodes into `out`, which has room for bytes.size() code units; returns the end.
char16_t* DecodeEucJpInto(std::string_view bytes, char16_t* out);

// The bytes of a line's key: from the first character that begins at `column` - 1 cells of the
// line or later (as KeyStartInCells cuts the decoded line), which decoded on their own are the
// key. Empty when the line ends before the column.
std::string_view EucJpKeyBytesOf(std::string_view line, std::int32_t column);

// Whether a character begins at `at`, the bytes read from their start.
bool EucJpCharacterBeginsAt(std::string_view bytes, std::size_t at);

// The length of the leading part of `bytes` that decodes the same whatever bytes follow them:
// all but a last character that more bytes could complete (at most 2 bytes are left).
std::size_t EucJpCompleteLength(std::string_view bytes);

// Escapes go back to their bytes, but one that the bytes after it would join into a character
// is written as "?"; a character without a form is "?" too, and each of the seven look-alikes
// without one takes its counterpart's bytes. `inexact`, when given, receives the number of
// characters so written, which reading the bytes back does not give.
std::string EncodeEucJp(std::u16string_view text, std::size_t* inexact = nullptr);

// True when exactly one sequence of bytes reads as `c` (no duplicate code holds it), so that a
// text that holds it holds its bytes.
bool EucJpHasOneForm(char16_t c);

// The bytes of a text whose every character has one form (EucJpHasOneForm): those that read as
// it. Empty when one of them has none or several.
std::string EucJpOneFormBytes(std::u16string_view text);

}  // namespace tavisk
