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
    std::string prefix;
    qsizetype at = 0;
    while (at < text.size()) {
        const bool pair =
            text[at].isHighSurrogate() && at + 1 < text.size() && text[at + 1].isLowSurrogate();
        const qsizetype units = pair ? 2 : 1;
        const std::string bytes = ToAnsi(text.mid(at, units));
        if (prefix.size() + bytes.size() > maxBytes) break;
        prefix += bytes;
        at += units;
    }
    return prefix;
}

}  // namespace tavisk
