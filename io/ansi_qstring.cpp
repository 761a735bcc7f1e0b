#include "io/ansi_qstring.h"

#include "core/ansi.h"

namespace tavisk {
namespace {

std::u16string_view Utf16Of(QStringView text) {
    return {reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size())};
}

}  // namespace

QString FromAnsi(std::string_view bytes) {
    // Decoded straight into the string's own storage: a large document is held once, not
    // decoded into one string and copied into another. No byte gives more than one code unit;
    // the room left over at the end is never touched, so of a large text it takes no memory.
    QString text(static_cast<qsizetype>(bytes.size()), Qt::Uninitialized);
    char16_t* const units = reinterpret_cast<char16_t*>(text.data());
    text.resize(DecodeAnsiInto(bytes, units) - units);
    return text;
}

std::string ToAnsi(QStringView text, std::size_t* inexact) {
    return EncodeAnsi(Utf16Of(text), inexact);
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
        const auto length = static_cast<std::size_t>(ByteLength(Utf16Of(text.mid(at, units))));
        if (prefix + length > maxBytes) break;
        prefix += length;
        at += units;
    }
    bytes.resize(prefix);
    return bytes;
}

}  // namespace tavisk
