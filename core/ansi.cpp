#include "core/ansi.h"

#include <algorithm>
#include <limits>

#include "core/code_page_932.h"

namespace tavisk {

void AppendDecoded(std::string_view bytes, std::u16string& text) {
    const CodePage932& table = CodePage932Table();
    const auto* in = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t count = bytes.size();
    const std::size_t before = text.size();
    text.resize(before + count);  // never more code units than bytes
    char16_t* out = text.data() + before;
    const std::uint32_t* decoded = table.decoded.data();
    const auto at = [&](std::size_t i) { return decoded[in[i] << 8 | in[i + 1]]; };
    std::size_t i = 0;
    // Two characters a step, without branches on the kind of byte (mixed text would mispredict
    // them): both places where the second character may begin are looked up at once, so the
    // second lookup does not wait for the first. A byte that begins no character comes out as
    // its escape, and the byte after a lead byte that it cannot complete is read again on its
    // own: both are in the table.
    while (i + 3 < count) {
        if (i + 8 <= count && EightAreAscii(in + i)) {
            std::copy_n(in + i, 8, out);
            i += 8;
            out += 8;
            continue;
        }
        const std::uint32_t first = at(i);
        const std::uint32_t secondAfterOne = at(i + 1);
        const std::uint32_t secondAfterTwo = at(i + 2);
        const std::uint32_t firstIsPair = DecodedBytes(first) - 1;
        const std::uint32_t second =
            secondAfterOne ^ ((secondAfterOne ^ secondAfterTwo) & (0u - firstIsPair));
        out[0] = DecodedUnit(first);
        out[1] = DecodedUnit(second);
        out += 2;
        i += DecodedBytes(first) + DecodedBytes(second);
    }
    for (; i + 1 < count; i += DecodedBytes(at(i))) *out++ = DecodedUnit(at(i));
    if (i < count) *out++ = DecodedUnit(decoded[in[i] << 8]);
    text.resize(static_cast<std::size_t>(out - text.data()));
}

void AppendAnsiForm(std::u16string_view text, std::string& bytes, std::size_t* inexact) {
    const CodePage932& table = CodePage932Table();
    const std::size_t count = text.size();
    const char16_t* in = text.data();
    const std::size_t before = bytes.size();
    bytes.resize(before + count * 2);  // never more than two bytes a code unit
    char* out = bytes.data() + before;
    std::size_t notExact = 0;
    bool previousWasHigh = false;
    std::size_t i = 0;
    while (i < count) {
        if (i + 8 <= count && EightAreAscii(in + i)) {
            std::copy_n(in + i, 8, out);
            i += 8;
            out += 8;
            previousWasHigh = false;
            continue;
        }
        // Without branches on the kind of character: mixed text would mispredict them.
        const char16_t c = in[i++];
        const std::uint8_t traits = table.traits[c];
        const bool closesPair = ClosesPair(c, previousWasHigh);
        std::copy_n(table.form[c].data(), 2, out);
        out += closesPair ? 0 : FormBytes(traits);
        notExact += !closesPair && (traits & TraitInexact) != 0;
        previousWasHigh = IsHighSurrogate(c);
    }
    bytes.resize(static_cast<std::size_t>(out - bytes.data()));
    if (inexact != nullptr) *inexact = notExact;
}

std::u16string DecodeAnsi(std::string_view bytes) {
    std::u16string text;
    AppendDecoded(bytes, text);
    return text;
}

std::string EncodeAnsi(std::u16string_view text, std::size_t* inexact) {
    std::string bytes;
    AppendAnsiForm(text, bytes, inexact);
    return bytes;
}

std::int32_t ByteLength(std::u16string_view text) {
    const CodePage932& table = CodePage932Table();
    std::int64_t bytes = 0;
    bool previousWasHigh = false;
    for (const char16_t c : text) {
        bytes += ClosesPair(c, previousWasHigh) ? 0 : FormBytes(table.traits[c]);
        previousWasHigh = IsHighSurrogate(c);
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
