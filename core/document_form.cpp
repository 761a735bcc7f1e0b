// SPDX-License-Identifier: MIT
#include "core/document_form.h"

#include "core/ansi.h"
#include "core/code_page_932.h"
#include "core/document_blocks.h"
#include "core/document_lines.h"
#include "core/euc_jp.h"
#include "core/utf16.h"
#include "core/utf8.h"

namespace tavisk {

// Turns a file's bytes into text and back under a DocumentForm. Detection runs a
// DocumentFormDetector over the bytes and yields the form that the other functions take. Decoding
// drops the byte-order mark that PreambleSize finds, and encoding writes it again from the same
// form, so both directions must be given the same one. No state is kept between calls.
std::string_view ByteOrderMarkOf(TextEncoding encoding) {
    switch (encoding) {
        case TextEncoding::Utf8:
            return Utf8ByteOrderMark;
        case TextEncoding::Utf16Le:
            return Utf16LeByteOrderMark;
        case TextEncoding::Utf16Be:
            return Utf16BeByteOrderMark;
        case TextEncoding::CodePage932:
        case TextEncoding::EucJp:
            break;
    }
    // An empty mark makes PreambleSize return 0 and EncodeDocument start with no bytes, even if
    // the form's byteOrderMark is set.
    return {};
}

DocumentForm DetectDocumentForm(std::string_view bytes, std::optional<TextEncoding> encoding,
                                std::optional<LineBreak> lineBreak) {
    DocumentFormDetector detector(encoding, lineBreak);
    detector.Look(bytes);
    return detector.Finish();
}

// Passing wholeInput as false keeps a character split by the block's end from ruling out UTF-8 or
// EUC-JP.
DocumentForm DetectFirstBlockForm(std::string_view firstBytes, bool wholeInput,
                                  std::optional<TextEncoding> encoding,
                                  std::optional<LineBreak> lineBreak) {
    DocumentFormDetector detector(encoding, lineBreak);
    detector.Look(firstBytes);
    return detector.Finish(wholeInput);
}

// In UTF-16 a match counts only at an even offset from the text's start: the little-endian bytes
// 41 0A 00 30 hold 0A 00 at offset 1, yet contain no LF unit.
std::string_view LineBreakBytesOf(const DocumentForm& form) {
    if (IsUtf16(form.encoding)) {
        return Utf16LineBreakBytes(form.lineBreak, form.encoding == TextEncoding::Utf16Be);
    }
    return LineBreakBytes(form.lineBreak);
}

// A NUL unit is two zero bytes in either byte order, so the endianness isn't passed.
std::string_view RecordEndOf(const DocumentForm& form) {
    return IsUtf16(form.encoding) ? Utf16RecordEnd() : RecordEnd;
}

// Where the form has a mark but the bytes don't begin with it, the result is 0 and decoding starts
// at the first byte.
std::size_t PreambleSize(std::string_view bytes, const DocumentForm& form) {
    const std::string_view mark = ByteOrderMarkOf(form.encoding);
    return form.byteOrderMark && !mark.empty() && bytes.starts_with(mark) ? mark.size() : 0;
}

// EUC-JP and UTF-16 share the UTF-8 cell rule.
LineLayout LayoutOf(const DocumentForm& form) {
    return {form.lineBreak,
            form.encoding == TextEncoding::CodePage932 ? CellRule::CodePage932 : CellRule::Utf8};
}

std::u16string DecodeDocument(std::string_view bytes, const DocumentForm& form) {
    if (form.encoding == TextEncoding::CodePage932) return DecodeAnsi(bytes);
    // One unit per byte is the upper bound; the resize then cuts to the end pointer. A UTF-8 mark
    // followed by a two-byte character takes 5 units of room and keeps 1.
    std::u16string text(bytes.size(), u'\0');
    text.resize(
        static_cast<std::size_t>(DecodeDocumentInto(bytes, form, text.data()) - text.data()));
    return text;
}

char16_t* DecodeDocumentInto(std::string_view bytes, const DocumentForm& form, char16_t* out) {
    const std::string_view text = bytes.substr(PreambleSize(bytes, form));
    switch (form.encoding) {
        case TextEncoding::CodePage932:
            return DecodeAnsiInto(text, out);
        case TextEncoding::Utf8:
            return DecodeUtf8Into(text, out);
        case TextEncoding::EucJp:
            return DecodeEucJpInto(text, out);
        case TextEncoding::Utf16Le:
            return DecodeUtf16Into(text, false, true, out);
        case TextEncoding::Utf16Be:
            return DecodeUtf16Into(text, true, true, out);
    }
    // Reached only with a value outside the enumerators; nothing is written.
    return out;
}

std::string EncodeDocument(std::u16string_view text, const DocumentForm& form,
                           std::size_t* inexact) {
    std::string bytes(form.byteOrderMark ? ByteOrderMarkOf(form.encoding) : std::string_view());
    switch (form.encoding) {
        case TextEncoding::CodePage932:
            AppendAnsiForm(text, bytes, inexact);
            break;
        case TextEncoding::Utf8:
            bytes += EncodeUtf8(text, inexact);
            break;
        case TextEncoding::EucJp:
            bytes += EncodeEucJp(text, inexact);
            break;
        case TextEncoding::Utf16Le:
            bytes += EncodeUtf16(text, false, inexact);
            break;
        case TextEncoding::Utf16Be:
            bytes += EncodeUtf16(text, true, inexact);
            break;
    }
    return bytes;
}

}  // namespace tavisk
