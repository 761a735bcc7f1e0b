// SPDX-License-Identifier: MIT
#include "core/utf16.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <vector>

#include "core/cell_width.h"
#include "core/code_page_932.h"

namespace tavisk {
namespace {

bool IsHigh(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLow(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }
bool InEscapeRange(char16_t c) { return c >= EscapeBase && c <= EscapeBase + 0xFF; }

inline char16_t UnitAt(const unsigned char* p, bool bigEndian) {
    return bigEndian ? static_cast<char16_t>(p[0] << 8 | p[1])
                     : static_cast<char16_t>(p[1] << 8 | p[0]);
}

inline void PutUnit(char16_t unit, bool bigEndian, char* out) {
    const auto high = static_cast<char>(unit >> 8);
    const auto low = static_cast<char>(unit & 0xFF);
    out[0] = bigEndian ? high : low;
    out[1] = bigEndian ? low : high;
}

// Whether the unit at i of [begin, end) is a surrogate that pairs with neither neighbour.
bool LoneSurrogateAt(const char16_t* begin, const char16_t* end, const char16_t* at) {
    if (IsHigh(*at)) return at + 1 == end || !IsLow(at[1]);
    if (IsLow(*at)) return at == begin || !IsHigh(at[-1]);
    return false;
}

// Where the run of lone units of the escape range that ends the text begins.
const char16_t* EscapeRunStart(const char16_t* begin, const char16_t* end) {
    const char16_t* p = end;
    while (p != begin && InEscapeRange(p[-1]) && (p - 1 == begin || !IsHigh(p[-2]))) --p;
    return p;
}

}  // namespace

char16_t* EscapeUtf16Tail(char16_t* begin, char16_t* end, bool bigEndian, int oddByte) {
    const bool endsInEscapeRange =
        end != begin && InEscapeRange(end[-1]) && LoneSurrogateAt(begin, end, end - 1);
    if (oddByte < 0 && !endsInEscapeRange) return end;
    char16_t* run = end;
    while (run != begin && LoneSurrogateAt(begin, end, run - 1)) --run;
    // Each unit of the run becomes two escapes, from the last one back, so that none is
    // overwritten before it is read.
    const std::size_t units = static_cast<std::size_t>(end - run);
    char16_t* const newEnd = run + 2 * units + (oddByte >= 0 ? 1 : 0);
    if (oddByte >= 0) newEnd[-1] = static_cast<char16_t>(EscapeBase + oddByte);
    for (std::size_t k = units; k-- > 0;) {
        char bytes[2];
        PutUnit(run[k], bigEndian, bytes);
        run[2 * k] = static_cast<char16_t>(EscapeBase + static_cast<unsigned char>(bytes[0]));
        run[2 * k + 1] = static_cast<char16_t>(EscapeBase + static_cast<unsigned char>(bytes[1]));
    }
    return newEnd;
}

char16_t* DecodeUtf16Into(std::string_view bytes, bool bigEndian, bool atEnd, char16_t* out) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t units = bytes.size() / 2;
    char16_t* const begin = out;
    if (!bigEndian && std::endian::native == std::endian::little) {
        std::memcpy(out, p, units * 2);
        out += units;
    } else {
        for (std::size_t k = 0; k < units; ++k) *out++ = UnitAt(p + 2 * k, bigEndian);
    }
    if (!atEnd) return out;
    const int oddByte = bytes.size() % 2 != 0 ? p[bytes.size() - 1] : -1;
    return EscapeUtf16Tail(begin, out, bigEndian, oddByte);
}

std::u16string DecodeUtf16(std::string_view bytes, bool bigEndian) {
    std::u16string text(bytes.size(), u'\0');
    text.resize(static_cast<std::size_t>(DecodeUtf16Into(bytes, bigEndian, true, text.data()) -
                                         text.data()));
    return text;
}

std::string_view Utf16KeyBytesOf(std::string_view line, bool bigEndian, std::int32_t column) {
    const auto skipped = static_cast<std::int64_t>(column) - 1;
    const auto* const p = reinterpret_cast<const unsigned char*>(line.data());
    const std::size_t units = line.size() / 2;
    const CodePage932& table = CodePage932Table();
    std::int64_t cells = 0;
    std::size_t k = 0;
    while (cells < skipped && k < units) {
        const char16_t unit = UnitAt(p + 2 * k, bigEndian);
        char32_t c = unit;
        ++k;
        if (IsHigh(unit) && k < units && IsLow(UnitAt(p + 2 * k, bigEndian))) {
            c = 0x10000 + ((char32_t{unit} - 0xD800) << 10) +
                (UnitAt(p + 2 * k, bigEndian) - 0xDC00);
            ++k;
        }
        cells += Utf8CellsOf(table, c);
    }
    return cells < skipped ? std::string_view() : line.substr(2 * k);
}

std::size_t Utf16CompleteLength(std::string_view bytes, bool bigEndian) {
    std::size_t whole = bytes.size() & ~std::size_t{1};
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    if (whole >= 2 && IsHigh(UnitAt(p + whole - 2, bigEndian))) whole -= 2;
    return whole;
}

std::string EncodeUtf16(std::u16string_view text, bool bigEndian, std::size_t* inexact) {
    const char16_t* const begin = text.data();
    const char16_t* const end = begin + text.size();
    const char16_t* const run = EscapeRunStart(begin, end);
    const auto unitsBefore = static_cast<std::size_t>(run - begin);
    std::string bytes(2 * unitsBefore, '\0');
    if (!bigEndian && std::endian::native == std::endian::little) {
        std::memcpy(bytes.data(), begin, 2 * unitsBefore);
    } else {
        for (std::size_t k = 0; k < unitsBefore; ++k) PutUnit(begin[k], bigEndian, &bytes[2 * k]);
    }
    std::size_t notExact = 0;
    if (run != end) {
        std::string tail;
        for (const char16_t* p = run; p != end; ++p) tail += static_cast<char>(*p - EscapeBase);
        // Read back with the units before the run: the one before it may pair with what the
        // bytes make, and may itself be the low half of a pair.
        const std::size_t context = std::min<std::size_t>(unitsBefore, 2);
        const std::u16string back =
            DecodeUtf16(bytes.substr(bytes.size() - 2 * context) + tail, bigEndian);
        if (back ==
            std::u16string_view(run - context, static_cast<std::size_t>(end - run) + context)) {
            bytes += tail;
        } else {
            for (const char16_t* p = run; p != end; ++p) {
                char unit[2];
                PutUnit(u'?', bigEndian, unit);
                bytes.append(unit, 2);
                ++notExact;
            }
        }
    }
    if (inexact != nullptr) *inexact = notExact;
    return bytes;
}

std::string_view Utf16LineBreakBytes(LineBreak lineBreak, bool bigEndian) {
    using namespace std::string_view_literals;
    if (lineBreak == LineBreak::Lf) return bigEndian ? "\0\n"sv : "\n\0"sv;
    return bigEndian ? "\0\r\0\n"sv : "\r\0\n\0"sv;
}

std::string_view Utf16RecordEnd() {
    using namespace std::string_view_literals;
    return "\0\0"sv;
}

namespace {

// The lines of the text after `textStart`, each ended by the unit `end`, which follows a CR
// unit when `crBefore`. Only whole units at even places of the text end a line.
DocumentLines SplitUtf16At(std::string_view document, std::size_t textStart, bool bigEndian,
                           char16_t endUnit, bool crBefore, std::size_t breakSize) {
    const auto* const p = reinterpret_cast<const unsigned char*>(document.data());
    const std::size_t end = textStart + (document.size() - textStart) / 2 * 2;
    // The unit's low byte: the first of the unit in little-endian, the second in big.
    const std::size_t lowByte = bigEndian ? 1 : 0;
    const int low = endUnit & 0xFF;
    std::vector<std::size_t> starts{textStart};
    for (std::size_t at = textStart; at < end;) {
        const void* found = std::memchr(p + at + lowByte, low, end - at - lowByte);
        if (found == nullptr) break;
        const auto byte = static_cast<std::size_t>(static_cast<const unsigned char*>(found) - p);
        const std::size_t unit = byte - lowByte;
        // The next byte may begin the unit looked for: a zero byte of NUL's may be the second
        // of another unit.
        at = byte + 1 - lowByte;
        if ((unit - textStart) % 2 != 0 || UnitAt(p + unit, bigEndian) != endUnit) continue;
        at = unit + 2;
        if (crBefore && (unit < textStart + 2 || UnitAt(p + unit - 2, bigEndian) != u'\r')) {
            continue;
        }
        starts.push_back(unit + 2);
    }
    // An empty text is one empty line, as a text that does not end with its break gets one.
    const bool breakAdded = starts.size() == 1 || starts.back() != document.size();
    if (breakAdded) starts.push_back(document.size() + breakSize);
    return DocumentLines(std::move(starts), breakSize, breakAdded);
}

}  // namespace

DocumentLines SplitUtf16Lines(std::string_view document, LineBreak lineBreak, std::size_t textStart,
                              bool bigEndian) {
    return SplitUtf16At(document, textStart, bigEndian, u'\n', lineBreak == LineBreak::CrLf,
                        Utf16LineBreakBytes(lineBreak, bigEndian).size());
}

DocumentLines SplitUtf16Records(std::string_view document, std::size_t textStart, bool bigEndian) {
    return SplitUtf16At(document, textStart, bigEndian, u'\0', false, Utf16RecordEnd().size());
}

}  // namespace tavisk
