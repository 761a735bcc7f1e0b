#include "core/ansi.h"

#include <algorithm>
#include <limits>

#include "core/code_page_932.h"
#include "core/fresh_memory.h"

namespace tavisk {

namespace {

// The codec writes through a small buffer into a string that has only reserved its full size,
// so that of a large text only the pages of the result are touched, and only once.
constexpr std::size_t SliceSize = 8192;

// Decodes the characters that begin at the bytes from..to-1 (reading on to `count` for the
// last one) and returns where the next character begins. A byte that begins no character
// comes out as its escape, and the byte after a lead byte that it cannot complete is read again
// on its own: both are in the table.
//
// Two characters a step, and the step's length comes from the small table of lead bytes
// alone, which stays in the fastest cache: the lookups of the characters themselves then
// never hold up the next step. Where a lead byte's pair is not a character after all, the
// step is taken again one character at a time.
std::size_t DecodeSlice(const CodePage932& table, const unsigned char* in, std::size_t from,
                        std::size_t to, std::size_t count, char16_t*& out) {
    const std::uint32_t* decoded = table.decoded.data();
    const std::uint8_t* length = table.leadLength.data();
    const auto at = [&](std::size_t i) { return decoded[in[i] << 8 | in[i + 1]]; };
    const auto pick = [](bool second, std::uint32_t a, std::uint32_t b) {
        return a ^ ((a ^ b) & (0u - std::uint32_t{second}));  // no branch: a mixed text would
    };                                                        // mispredict it
    std::size_t i = from;
    while (i < to && i + 3 < count) {
        if (i + 8 <= count && EightAreAscii(in + i)) {
            std::copy_n(in + i, 8, out);
            i += 8;
            out += 8;
            continue;
        }
        const std::uint32_t firstLength = length[in[i]];
        const bool firstIsPair = firstLength == 2;
        const std::uint32_t secondLength = pick(firstIsPair, length[in[i + 1]], length[in[i + 2]]);
        const std::uint32_t first = at(i);
        const std::uint32_t second = pick(firstIsPair, at(i + 1), at(i + 2));
        if (DecodedBytes(first) != firstLength || DecodedBytes(second) != secondLength) {
            *out++ = DecodedUnit(first);
            i += DecodedBytes(first);
            continue;
        }
        out[0] = DecodedUnit(first);
        out[1] = DecodedUnit(second);
        out += 2;
        i += firstLength + secondLength;
    }
    for (; i < to && i + 1 < count; i += DecodedBytes(at(i))) *out++ = DecodedUnit(at(i));
    if (i < to) *out++ = DecodedUnit(decoded[in[i++] << 8]);  // the last byte, on its own
    return i;
}

// Encodes the code units from..to-1 (or a few more, up to 8) and returns where it stopped.
std::size_t EncodeSlice(const CodePage932& table, const char16_t* in, std::size_t from,
                        std::size_t to, std::size_t count, char*& out, std::size_t& notExact) {
    std::size_t i = from;
    while (i < to) {
        if (i + 8 <= count && EightAreAscii(in + i)) {
            std::copy_n(in + i, 8, out);
            i += 8;
            out += 8;
            continue;
        }
        if (IsSurrogatePairAt(in + i, in + count)) {
            *out++ = SubstituteByte;
            ++notExact;
            i += 2;
            continue;
        }
        // Without branches on the kind of character: mixed text would mispredict them.
        const char16_t c = in[i++];
        const std::uint8_t traits = table.traits[c];
        std::copy_n(table.form[c].data(), 2, out);
        out += FormBytes(traits);
        notExact += (traits & TraitInexact) != 0;
    }
    return i;
}

}  // namespace

void AppendDecoded(std::string_view bytes, std::u16string& text) {
    const CodePage932& table = CodePage932Table();
    const auto* in = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t count = bytes.size();
    text.reserve(text.size() + count);  // never more code units than bytes
    AdviseLargePagesForReserve(text);
    char16_t slice[SliceSize + 8];  // a step may run up to 8 units past the slice
    for (std::size_t i = 0; i < count;) {
        char16_t* out = slice;
        i = DecodeSlice(table, in, i, std::min(i + SliceSize, count), count, out);
        text.append(slice, static_cast<std::size_t>(out - slice));
    }
}

void AppendAnsiForm(std::u16string_view text, std::string& bytes, std::size_t* inexact) {
    const CodePage932& table = CodePage932Table();
    const std::size_t count = text.size();
    bytes.reserve(bytes.size() + 2 * count);  // never more than two bytes a code unit
    AdviseLargePagesForReserve(bytes);
    char slice[2 * SliceSize + 16];  // two bytes a unit, and a step may run past the slice
    std::size_t notExact = 0;
    for (std::size_t i = 0; i < count;) {
        char* out = slice;
        i = EncodeSlice(table, text.data(), i, std::min(i + SliceSize, count), count, out,
                        notExact);
        bytes.append(slice, static_cast<std::size_t>(out - slice));
    }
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
    const char16_t* const end = text.data() + text.size();
    std::int64_t bytes = 0;
    for (const char16_t* p = text.data(); p != end; ++p) {
        if (IsSurrogatePairAt(p, end)) {
            ++bytes;
            ++p;
        } else {
            bytes += FormBytes(table.traits[*p]);
        }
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
