// SPDX-License-Identifier: MIT
#pragma once
// The form a document file holds its text in: its encoding, the UTF-8 byte-order mark, and
// its line break. A file is read in its form and written back in the same form, so a file
// that is read and written without a change comes back byte for byte.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/line_layout.h"

namespace tavisk {

enum class TextEncoding : std::uint8_t { CodePage932, Utf8, EucJp, Utf16Le, Utf16Be };

inline constexpr std::string_view Utf8ByteOrderMark = "\xEF\xBB\xBF";
inline constexpr std::string_view Utf16LeByteOrderMark = "\xFF\xFE";
inline constexpr std::string_view Utf16BeByteOrderMark = "\xFE\xFF";

// The byte-order mark of the encoding; none for code page 932 and EUC-JP.
std::string_view ByteOrderMarkOf(TextEncoding encoding);

inline bool IsUtf16(TextEncoding encoding) {
    return encoding == TextEncoding::Utf16Le || encoding == TextEncoding::Utf16Be;
}

// Code page 932 and EUC-JP, whose tables (Microsoft's) read the seven look-alikes of JIS X 0208
// as their full-width forms (see look_alikes.h).
inline bool IsJapaneseCodePage(TextEncoding encoding) {
    return encoding == TextEncoding::CodePage932 || encoding == TextEncoding::EucJp;
}

struct DocumentForm {
    TextEncoding encoding = TextEncoding::CodePage932;
    bool byteOrderMark = false;  // a file that begins with its encoding's mark, which it keeps
    LineBreak lineBreak = LineBreak::CrLf;

    bool operator==(const DocumentForm&) const = default;
};

// Told in this order: a byte-order mark (UTF-8, UTF-16LE, UTF-16BE); else UTF-8 when the bytes
// are all valid UTF-8 and at least one is not ASCII (real code page 932 and EUC-JP text is
// practically never valid UTF-8: the kana lead bytes 0x82 and 0x83 of code page 932 are UTF-8
// continuation bytes, and so are EUC-JP's 0xA1 to 0xBF); else EUC-JP when the bytes are valid
// EUC-JP and ICU's charset detector rates them as EUC-JP above Shift_JIS; else code page 932,
// which also holds every file that is none of them (each byte kept). The line break is that of
// the text (DetectLineBreak, in UTF-16 units for UTF-16). A given encoding or line break is
// taken as it is; a given encoding still keeps its byte-order mark where the bytes begin with
// it.
DocumentForm DetectDocumentForm(std::string_view bytes,
                                std::optional<TextEncoding> encoding = std::nullopt,
                                std::optional<LineBreak> lineBreak = std::nullopt);

// A stream's form is told from its first block: this many bytes, or all of them when the
// input is shorter. The form found there holds for the rest of the input.
inline constexpr std::size_t FirstBlockSize = std::size_t{64} * 1024;

// The form of a stream, told from its first bytes by the rules of DetectDocumentForm. Unless
// `wholeInput`, the bytes are only the start: a character cut by their end is not held against
// UTF-8 or EUC-JP.
DocumentForm DetectFirstBlockForm(std::string_view firstBytes, bool wholeInput,
                                  std::optional<TextEncoding> encoding = std::nullopt,
                                  std::optional<LineBreak> lineBreak = std::nullopt);

// The bytes of the form's line break: one or two bytes, or UTF-16 units.
std::string_view LineBreakBytesOf(const DocumentForm& form);

// The bytes that end a record with -z: one NUL byte, or a NUL unit in UTF-16.
std::string_view RecordEndOf(const DocumentForm& form);

// The number of bytes at the start of a file's bytes that are not text: the mark, where the
// form has one and the bytes begin with it.
std::size_t PreambleSize(std::string_view bytes, const DocumentForm& form);

LineLayout LayoutOf(const DocumentForm& form);

// The text of a file's bytes, without the mark. Every byte is kept (see DecodeAnsi, DecodeUtf8).
std::u16string DecodeDocument(std::string_view bytes, const DocumentForm& form);

// DecodeDocument into storage of the caller's, which has room for bytes.size() code units (no
// character takes more units than bytes); returns the end of what was written.
char16_t* DecodeDocumentInto(std::string_view bytes, const DocumentForm& form, char16_t* out);

// The file's bytes for the text, the mark first where the form has one. `inexact`, when given,
// receives the number of characters that were not kept exactly: written in another form, as
// "?", or as a byte that an edit put where it joins its neighbour into another character.
std::string EncodeDocument(std::u16string_view text, const DocumentForm& form,
                           std::size_t* inexact = nullptr);

}  // namespace tavisk
