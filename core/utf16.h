// SPDX-License-Identifier: MIT
#pragma once
// UTF-16 files, little- or big-endian, worked on with no byte lost. Every 16-bit unit reads as
// itself, a lone surrogate too, and is written back as itself. What is left over at the end is
// kept as escapes (the code unit U+DC00 + byte, as code page 932 keeps a byte that begins no
// character): an odd last byte, and before it the run of lone surrogates that ends the file,
// each as the escapes of its two bytes. The same run is read that way when the file's last unit
// is a lone surrogate of U+DC00 to U+DCFF, the escapes' own range, so that a text that ends in
// escapes always tells which of its units are bytes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/document_lines.h"
#include "core/line_break.h"

namespace tavisk {

// Decodes into `out`, which has room for bytes.size() code units. `atEnd`: the bytes end the
// file, so that what is left over at their end is read as escapes (see above); else an odd
// last byte is never given.
char16_t* DecodeUtf16Into(std::string_view bytes, bool bigEndian, bool atEnd, char16_t* out);

std::u16string DecodeUtf16(std::string_view bytes, bool bigEndian);

// Rereads the lone surrogates that end the text [begin, end) as the escapes of their bytes,
// followed by the escape of `oddByte` when it is 0 to 255 (the file's odd last byte), or
// nothing more when it is -1. `end` has room for as many more units as the run holds, plus one.
// Does so only when there is an odd byte or the text ends in a lone unit of U+DC00 to U+DCFF.
char16_t* EscapeUtf16Tail(char16_t* begin, char16_t* end, bool bigEndian, int oddByte);

// The length of the leading part of `bytes` that decodes the same whatever bytes follow them,
// with the ending left over (atEnd false): the whole units, but a last high surrogate, which
// the next unit may pair with.
std::size_t Utf16CompleteLength(std::string_view bytes, bool bigEndian);

// Every unit as itself, but the lone units of U+DC00 to U+DCFF that end the text, which are
// written as the bytes they stand for. When those bytes would not read back as the same units,
// they are "?" instead, and counted in `inexact`.
std::string EncodeUtf16(std::u16string_view text, bool bigEndian, std::size_t* inexact = nullptr);

// The bytes of a line's key, the line not at the file's end: from the first character that
// begins at `column` - 1 cells of the line or later (as KeyStartInCells cuts the decoded
// line). Empty when the line ends before the column.
std::string_view Utf16KeyBytesOf(std::string_view line, bool bigEndian, std::int32_t column);

// The bytes of the line break in UTF-16.
std::string_view Utf16LineBreakBytes(LineBreak lineBreak, bool bigEndian);

// The lines of a UTF-16 document's text, which begins at `textStart` (after its mark), split
// at CR LF or LF units. An odd last byte belongs to the last line.
DocumentLines SplitUtf16Lines(std::string_view document, LineBreak lineBreak, std::size_t textStart,
                              bool bigEndian);

// The NUL unit that ends a record in UTF-16 in place of a line break: two zero bytes.
std::string_view Utf16RecordEnd();

// The records of a UTF-16 document's text, which begins at `textStart`, each ended by a NUL
// unit (two zero bytes at an even place of the text; a zero byte of another unit ends
// nothing). An odd last byte belongs to the last record.
DocumentLines SplitUtf16Records(std::string_view document, std::size_t textStart, bool bigEndian);

}  // namespace tavisk
