// SPDX-License-Identifier: MIT
#include "core/document_form.h"

#include "core/ansi.h"
#include "core/document_blocks.h"
#include "core/utf8.h"

namespace tavisk {

DocumentForm DetectDocumentForm(std::string_view bytes, std::optional<TextEncoding> encoding,
                                std::optional<LineBreak> lineBreak) {
    DocumentFormDetector detector(encoding, lineBreak);
    detector.Look(bytes);
    return detector.Finish();
}

namespace {

// The bytes without a UTF-8 character that their end cuts: a lead byte followed by fewer
// continuation bytes than it announces.
std::string_view WithoutCutUtf8Character(std::string_view bytes) {
    std::size_t continuations = 0;
    while (continuations < 3 && continuations < bytes.size() &&
           (static_cast<unsigned char>(bytes[bytes.size() - 1 - continuations]) & 0xC0) == 0x80) {
        ++continuations;
    }
    if (continuations == bytes.size()) return bytes;
    const auto lead = static_cast<unsigned char>(bytes[bytes.size() - 1 - continuations]);
    const std::size_t announced = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
    return announced > continuations ? bytes.substr(0, bytes.size() - 1 - continuations) : bytes;
}

}  // namespace

DocumentForm DetectFirstBlockForm(std::string_view firstBytes, bool wholeInput,
                                  std::optional<TextEncoding> encoding,
                                  std::optional<LineBreak> lineBreak) {
    return DetectDocumentForm(wholeInput ? firstBytes : WithoutCutUtf8Character(firstBytes),
                              encoding, lineBreak);
}

std::size_t PreambleSize(std::string_view bytes, const DocumentForm& form) {
    return form.byteOrderMark && bytes.starts_with(Utf8ByteOrderMark) ? Utf8ByteOrderMark.size()
                                                                      : 0;
}

LineLayout LayoutOf(const DocumentForm& form) {
    return {form.lineBreak,
            form.encoding == TextEncoding::Utf8 ? CellRule::Utf8 : CellRule::CodePage932};
}

std::u16string DecodeDocument(std::string_view bytes, const DocumentForm& form) {
    if (form.encoding == TextEncoding::CodePage932) return DecodeAnsi(bytes);
    return DecodeUtf8(bytes.substr(PreambleSize(bytes, form)));
}

char16_t* DecodeDocumentInto(std::string_view bytes, const DocumentForm& form, char16_t* out) {
    if (form.encoding == TextEncoding::CodePage932) return DecodeAnsiInto(bytes, out);
    return DecodeUtf8Into(bytes.substr(PreambleSize(bytes, form)), out);
}

std::string EncodeDocument(std::u16string_view text, const DocumentForm& form,
                           std::size_t* inexact) {
    if (form.encoding == TextEncoding::CodePage932) return EncodeAnsi(text, inexact);
    if (inexact != nullptr) *inexact = 0;
    if (!form.byteOrderMark) return EncodeUtf8(text);
    std::string bytes(Utf8ByteOrderMark);
    bytes += EncodeUtf8(text);
    return bytes;
}

}  // namespace tavisk
