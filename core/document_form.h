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

enum class TextEncoding : std::uint8_t { CodePage932, Utf8 };

inline constexpr std::string_view Utf8ByteOrderMark = "\xEF\xBB\xBF";

struct DocumentForm {
    TextEncoding encoding = TextEncoding::CodePage932;
    bool byteOrderMark = false;  // a UTF-8 file that begins with the mark, which it keeps
    LineBreak lineBreak = LineBreak::CrLf;

    bool operator==(const DocumentForm&) const = default;
};

// UTF-8 when the bytes begin with the byte-order mark, or when they are all valid UTF-8 and
// at least one is not ASCII; else code page 932, the form of a Japanese text: its kana lead
// bytes 0x82 and 0x83 are UTF-8 continuation bytes, so real code page 932 text is practically
// never valid UTF-8. The line break is that of the text (DetectLineBreak). A given encoding or
// line break is taken as it is; a given UTF-8 still keeps a byte-order mark that is there.
DocumentForm DetectDocumentForm(std::string_view bytes,
                                std::optional<TextEncoding> encoding = std::nullopt,
                                std::optional<LineBreak> lineBreak = std::nullopt);

// A stream's form is told from its first block: this many bytes, or all of them when the
// input is shorter. The form found there holds for the rest of the input.
inline constexpr std::size_t FirstBlockSize = std::size_t{64} * 1024;

// The form of a stream, told from its first bytes by the rules of DetectDocumentForm. Unless
// `wholeInput`, the bytes are only the start: a UTF-8 character cut by their end is not held
// against UTF-8.
DocumentForm DetectFirstBlockForm(std::string_view firstBytes, bool wholeInput,
                                  std::optional<TextEncoding> encoding = std::nullopt,
                                  std::optional<LineBreak> lineBreak = std::nullopt);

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
// receives the number of characters that were not kept exactly (never any in UTF-8).
std::string EncodeDocument(std::u16string_view text, const DocumentForm& form,
                           std::size_t* inexact = nullptr);

}  // namespace tavisk
