#include "io/ansi_qstring.h"

#include "core/ansi.h"

namespace tavisk {
QString FromAnsi(std::string_view bytes) { return QString::fromStdU16String(DecodeAnsi(bytes)); }

std::string ToAnsi(QStringView text, std::size_t* inexact) {
    return EncodeAnsi(Utf16View(text), inexact);
}

DocumentText FromDocumentBytes(std::string_view bytes) {
    const DocumentForm form = DetectDocumentForm(bytes);
    return {QString::fromStdU16String(DecodeDocument(bytes, form)), form};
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
