// SPDX-License-Identifier: MIT
#include "io/document_text.h"

#include "core/ansi.h"
#include "core/fresh_memory.h"

namespace tavisk {
namespace {

// A decoding written straight into the string's own storage: a large document is held once, not
// decoded into one string and copied into another. `decode` writes at most `room` units and
// returns the end of what it wrote; the room left over at the end is never touched, so of a
// large text it takes no memory.
template <class Decode>
QString DecodedString(std::size_t room, Decode decode) {
    QString text(static_cast<qsizetype>(room), Qt::Uninitialized);
    char16_t* const units = reinterpret_cast<char16_t*>(text.data());
    AdviseLargePages(units, room * sizeof(char16_t));
    text.resize(decode(units) - units);
    return text;
}

}  // namespace

QString FromAnsi(std::string_view bytes) {
    return DecodedString(bytes.size(), [&](char16_t* out) { return DecodeAnsiInto(bytes, out); });
}

std::string ToAnsi(QStringView text, std::size_t* inexact) {
    return EncodeAnsi(Utf16View(text), inexact);
}

DocumentText FromDocumentBytes(std::string_view bytes) {
    const DocumentForm form = DetectDocumentForm(bytes);
    return {DecodedString(bytes.size(),
                          [&](char16_t* out) { return DecodeDocumentInto(bytes, form, out); }),
            form};
}

std::string ToDocumentBytes(QStringView text, const DocumentForm& form, std::size_t* inexact) {
    return EncodeDocument(Utf16View(text), form, inexact);
}

std::string AnsiPrefix(QStringView text, std::size_t maxBytes) {
    // The text is written whole, as the character before decides how some are written; every
    // character takes as many bytes there as on its own, which tells where the prefix ends.
    std::string bytes = ToAnsi(text);
    std::size_t prefix = 0;
    for (qsizetype at = 0; at < text.size();) {
        const bool pair =
            text[at].isHighSurrogate() && at + 1 < text.size() && text[at + 1].isLowSurrogate();
        const qsizetype units = pair ? 2 : 1;
        const auto length = static_cast<std::size_t>(ByteLength(Utf16View(text.mid(at, units))));
        if (prefix + length > maxBytes) break;
        prefix += length;
        at += units;
    }
    bytes.resize(prefix);
    return bytes;
}

}  // namespace tavisk
