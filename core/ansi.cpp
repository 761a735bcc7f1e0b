#include "core/ansi.h"

#include <algorithm>
#include <limits>

#include "core/code_page_932.h"

namespace tavisk {

std::u16string DecodeAnsi(std::string_view bytes) {
    const CodePage932& table = CodePage932Table();
    const auto* in = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t count = bytes.size();
    std::u16string text(count, u'\0');  // never more code units than bytes
    char16_t* out = text.data();
    for (std::size_t i = 0; i < count; ++i) {
        const unsigned char byte = in[i];
        if (byte < 0x80) {
            *out++ = byte;  // code page 932 keeps every byte 0x00-0x7F as it is
            continue;
        }
        if (const char16_t single = table.singleByte[byte]; single != 0) {
            *out++ = single;
            continue;
        }
        if (const int row = table.leadRow[byte]; row >= 0 && i + 1 < count) {
            if (const char16_t pair = table.pairs[row * 256 + in[i + 1]]; pair != 0) {
                *out++ = pair;
                ++i;
                continue;
            }
        }
        // A byte that begins no character is kept as its escape; the byte after a lead byte
        // that it cannot complete is read again on its own.
        *out++ = static_cast<char16_t>(EscapeBase + byte);
    }
    text.resize(static_cast<std::size_t>(out - text.data()));
    return text;
}

std::string EncodeAnsi(std::u16string_view text, std::size_t* inexact) {
    const CodePage932& table = CodePage932Table();
    std::string bytes(text.size() * 2, '\0');  // never more than two bytes a code unit
    char* out = bytes.data();
    std::size_t notExact = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c < 0x80) {
            *out++ = static_cast<char>(c);
            continue;
        }
        if (UnitsOfCharAt(text, i) == 2) {
            *out++ = SubstituteByte;  // code page 932 has no character beyond U+FFFF
            ++notExact;
            ++i;
            continue;
        }
        const std::uint16_t form = table.form[c];
        if (form == 0) {
            *out++ = SubstituteByte;
        } else if (form < 0x100) {
            *out++ = static_cast<char>(form);
        } else {
            *out++ = static_cast<char>(form >> 8);
            *out++ = static_cast<char>(form & 0xFF);
        }
        notExact += (table.traits[c] & TraitInexact) != 0;
    }
    bytes.resize(static_cast<std::size_t>(out - bytes.data()));
    if (inexact != nullptr) *inexact = notExact;
    return bytes;
}

std::int32_t ByteLength(std::u16string_view text) {
    const CodePage932& table = CodePage932Table();
    std::int64_t bytes = 0;
    for (std::size_t i = 0; i < text.size(); i += UnitsOfCharAt(text, i)) {
        bytes += BytesOfCharStartingWith(table, text[i]);
    }
    return static_cast<std::int32_t>(
        std::min<std::int64_t>(bytes, std::numeric_limits<std::int32_t>::max()));
}

std::u16string MidByte(std::u16string_view s, std::int32_t start, std::int32_t length) {
    if (length <= 0) return {};
    const std::string bytes = EncodeAnsi(s);
    // The bytes at columns start .. start + length - 1 that exist. No caller passes a start
    // below 1; the columns before 1 simply hold no bytes.
    const std::int64_t first = std::max<std::int64_t>(start, 1);
    const std::int64_t end =
        std::min<std::int64_t>(std::int64_t{start} + length, std::int64_t(bytes.size()) + 1);
    if (first >= end) return {};
    return DecodeAnsi(std::string_view(bytes).substr(first - 1, end - first));
}

}  // namespace tavisk
