// SPDX-License-Identifier: MIT
#include "core/euc_jp.h"

#include <unicode/ucnv.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <vector>

#include "core/cell_width.h"
#include "core/code_page_932.h"
#include "core/look_alikes.h"

namespace tavisk {
namespace {

constexpr int RowSize = 94;  // the bytes A1 to FE of a JIS row
constexpr char Substitute = '?';

constexpr bool InRow(unsigned char byte) { return byte >= 0xA1 && byte <= 0xFE; }
bool IsKanaTrail(unsigned char byte) { return byte >= 0xA1 && byte <= 0xDF; }
// A byte that begins a character of two or three bytes.
constexpr bool IsLead(unsigned char byte) { return byte == 0x8E || byte == 0x8F || InRow(byte); }

struct ConverterCloser {
    void operator()(UConverter* converter) const { ucnv_close(converter); }
};
using Converter = std::unique_ptr<UConverter, ConverterCloser>;

Converter OpenEucJp() {
    UErrorCode status = U_ZERO_ERROR;
    Converter converter(ucnv_open("EUC-JP", &status));
    ucnv_setToUCallBack(converter.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr,
                        &status);
    ucnv_setFromUCallBack(converter.get(), UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr,
                          &status);
    // The converter's best-fit mappings are its forms too, counted as inexact (as code page
    // 932's are).
    ucnv_setFallback(converter.get(), 1);
    return converter;
}

// The characters of every sequence, 0 where the sequence is none.
struct DecodeTables {
    std::array<char16_t, RowSize * RowSize> twoByte{};    // A1-FE A1-FE
    std::array<char16_t, RowSize * RowSize> threeByte{};  // 8F A1-FE A1-FE
    std::array<char16_t, 0xDF - 0xA1 + 1> kana{};         // 8E A1-DF
};

// The one code unit that ICU reads from `bytes`, else 0.
char16_t AskCharacter(UConverter* converter, std::string_view bytes) {
    UChar units[4];
    UErrorCode status = U_ZERO_ERROR;
    ucnv_resetToUnicode(converter);
    const int32_t length = ucnv_toUChars(converter, units, 4, bytes.data(),
                                         static_cast<int32_t>(bytes.size()), &status);
    return U_SUCCESS(status) && length == 1 ? static_cast<char16_t>(units[0]) : u'\0';
}

const DecodeTables& Decoding() {
    static const std::unique_ptr<const DecodeTables> tables = [] {
        auto built = std::make_unique<DecodeTables>();
        const Converter converter = OpenEucJp();
        for (int b0 = 0; b0 < RowSize; ++b0) {
            for (int b1 = 0; b1 < RowSize; ++b1) {
                const char two[] = {char(0xA1 + b0), char(0xA1 + b1)};
                const char three[] = {'\x8F', char(0xA1 + b0), char(0xA1 + b1)};
                built->twoByte[b0 * RowSize + b1] = AskCharacter(converter.get(), {two, 2});
                built->threeByte[b0 * RowSize + b1] = AskCharacter(converter.get(), {three, 3});
            }
        }
        for (std::size_t k = 0; k < built->kana.size(); ++k) {
            const char pair[] = {'\x8E', char(0xA1 + k)};
            built->kana[k] = AskCharacter(converter.get(), {pair, 2});
        }
        return built;
    }();
    return *tables;
}

// The character at p, of which `available` bytes may be read, or the escape of its first byte;
// returns the bytes it takes.
inline int CharacterAt(const DecodeTables& tables, const unsigned char* p, std::size_t available,
                       char16_t& c) {
    const unsigned char lead = p[0];
    if (lead < 0x80) {
        c = lead;
        return 1;
    }
    char16_t found = 0;
    int length = 0;
    if (InRow(lead) && available >= 2 && InRow(p[1])) {
        found = tables.twoByte[(lead - 0xA1) * RowSize + (p[1] - 0xA1)];
        length = 2;
    } else if (lead == 0x8E && available >= 2 && IsKanaTrail(p[1])) {
        found = tables.kana[p[1] - 0xA1];
        length = 2;
    } else if (lead == 0x8F && available >= 3 && InRow(p[1]) && InRow(p[2])) {
        found = tables.threeByte[(p[1] - 0xA1) * RowSize + (p[2] - 0xA1)];
        length = 3;
    }
    if (found == 0) {
        c = static_cast<char16_t>(EscapeBase + lead);
        return 1;
    }
    c = found;
    return length;
}

bool EightAscii(const unsigned char* p) {
    std::uint64_t word;
    std::memcpy(&word, p, sizeof word);
    return (word & 0x8080808080808080u) == 0;
}

// Every code unit's form: its bytes (1 to 3; 0 for none) and whether reading them back gives it.
struct EncodeTables {
    std::array<std::array<char, 3>, 0x10000> bytes{};
    std::array<std::uint8_t, 0x10000> length{};
    std::array<bool, 0x10000> exact{};
};

const EncodeTables& Encoding() {
    static const std::unique_ptr<const EncodeTables> tables = [] {
        auto built = std::make_unique<EncodeTables>();
        const DecodeTables& decoding = Decoding();
        const Converter converter = OpenEucJp();
        for (char32_t c = 0; c <= 0xFFFF; ++c) {
            const auto unit = static_cast<char16_t>(c);
            if (c < 0x80) {
                built->bytes[unit] = {static_cast<char>(c), 0, 0};
                built->length[unit] = 1;
                built->exact[unit] = true;
                continue;
            }
            if (c >= 0xD800 && c <= 0xDFFF) continue;
            char form[8];
            UErrorCode status = U_ZERO_ERROR;
            ucnv_resetFromUnicode(converter.get());
            const UChar source = unit;
            const int32_t length =
                ucnv_fromUChars(converter.get(), form, sizeof form, &source, 1, &status);
            // A default-ignorable character may come out as no bytes at all: it has no form.
            if (U_FAILURE(status) || length < 1 || length > 3) continue;
            std::copy_n(form, length, built->bytes[unit].begin());
            built->length[unit] = static_cast<std::uint8_t>(length);
            char16_t back = 0;
            const auto* p = reinterpret_cast<const unsigned char*>(form);
            built->exact[unit] =
                CharacterAt(decoding, p, static_cast<std::size_t>(length), back) == length &&
                back == unit;
        }
        // A look-alike without a form of its own is written as its counterpart.
        for (const LookAlike& pair : LookAlikes) {
            for (const auto& [from, to] :
                 {std::pair{pair.jis, pair.codePage}, std::pair{pair.codePage, pair.jis}}) {
                if (built->length[from] != 0 || built->length[to] == 0) continue;
                built->bytes[from] = built->bytes[to];
                built->length[from] = built->length[to];
                built->exact[from] = false;
            }
        }
        return built;
    }();
    return *tables;
}

}  // namespace

namespace {

// How many sequences read as each code unit (up to 2), and the bytes of the last one.
struct FormsOfUnits {
    std::array<std::uint8_t, 0x10000> count{};
    std::array<std::array<char, 3>, 0x10000> bytes{};
    std::array<std::uint8_t, 0x10000> length{};
};

const FormsOfUnits& Forms() {
    static const std::unique_ptr<const FormsOfUnits> forms = [] {
        auto counted = std::make_unique<FormsOfUnits>();
        const auto count = [&](char16_t unit, std::array<char, 3> bytes, std::uint8_t length) {
            if (unit == 0 || counted->count[unit] == 2) return;
            ++counted->count[unit];
            counted->bytes[unit] = bytes;
            counted->length[unit] = length;
        };
        for (char16_t unit = 1; unit < 0x80; ++unit) count(unit, {char(unit)}, 1);
        const DecodeTables& tables = Decoding();
        for (int b0 = 0; b0 < RowSize; ++b0) {
            for (int b1 = 0; b1 < RowSize; ++b1) {
                const char first = char(0xA1 + b0);
                const char second = char(0xA1 + b1);
                count(tables.twoByte[b0 * RowSize + b1], {first, second}, 2);
                count(tables.threeByte[b0 * RowSize + b1], {'\x8F', first, second}, 3);
            }
        }
        for (std::size_t k = 0; k < tables.kana.size(); ++k) {
            count(tables.kana[k], {'\x8E', char(0xA1 + k)}, 2);
        }
        return counted;
    }();
    return *forms;
}

}  // namespace

bool EucJpHasOneForm(char16_t c) { return c == 0 || Forms().count[c] == 1; }

std::string EucJpOneFormBytes(std::u16string_view text) {
    const FormsOfUnits& forms = Forms();
    std::string bytes;
    for (const char16_t c : text) {
        if (c == 0) {
            bytes += '\0';
            continue;
        }
        if (forms.count[c] != 1) return {};
        bytes.append(forms.bytes[c].data(), forms.length[c]);
    }
    return bytes;
}

EucJpCheck CheckEucJp(std::string_view bytes) {
    const DecodeTables& tables = Decoding();
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const unsigned char* const end = p + bytes.size();
    EucJpCheck check;
    while (p != end) {
        if (end - p >= 8 && EightAscii(p)) {
            p += 8;
            continue;
        }
        char16_t c;
        const int length = CharacterAt(tables, p, static_cast<std::size_t>(end - p), c);
        if (c >= EscapeBase + 0x80 && c <= EscapeBase + 0xFF && length == 1) return {false, true};
        check.anyNonAscii |= length > 1;
        p += length;
    }
    return check;
}

char16_t* DecodeEucJpInto(std::string_view bytes, char16_t* out) {
    const DecodeTables& tables = Decoding();
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const unsigned char* const end = p + bytes.size();
    while (p != end) {
        if (end - p >= 8 && EightAscii(p)) {
            out = std::copy_n(p, 8, out);
            p += 8;
            continue;
        }
        p += CharacterAt(tables, p, static_cast<std::size_t>(end - p), *out++);
    }
    return out;
}

std::u16string DecodeEucJp(std::string_view bytes) {
    std::u16string text(bytes.size(), u'\0');
    text.resize(static_cast<std::size_t>(DecodeEucJpInto(bytes, text.data()) - text.data()));
    return text;
}

std::string_view EucJpKeyBytesOf(std::string_view line, std::int32_t column) {
    const auto skipped = static_cast<std::size_t>(column - 1);
    // No character takes more cells than bytes: a line of no more bytes than the column skips
    // has no key.
    if (line.size() <= skipped) return {};
    const auto* const p = reinterpret_cast<const unsigned char*>(line.data());
    std::size_t at = 0;
    while (at < skipped && p[at] < 0x80) ++at;  // ASCII: a cell a byte
    std::size_t cells = at;
    const DecodeTables& tables = Decoding();
    const CodePage932& table = CodePage932Table();
    // Every character is one code unit: no surrogate pair is read from EUC-JP.
    while (cells < skipped && at < line.size()) {
        char16_t c;
        at += static_cast<std::size_t>(CharacterAt(tables, p + at, line.size() - at, c));
        cells += static_cast<std::size_t>(Utf8CellsOf(table, c));
    }
    return cells < skipped ? std::string_view() : line.substr(at);
}

bool EucJpCharacterBeginsAt(std::string_view bytes, std::size_t at) {
    // A byte that is no lead byte is no trail byte either: a character begins after it.
    static constexpr std::array<bool, 256> leads = [] {
        std::array<bool, 256> table{};
        for (int byte = 0; byte < 256; ++byte)
            table[byte] = IsLead(static_cast<unsigned char>(byte));
        return table;
    }();
    const auto* const p = reinterpret_cast<const unsigned char*>(bytes.data());
    std::size_t i = at;
    while (i > 0 && leads[p[i - 1]]) --i;
    if (i == at) return true;
    const DecodeTables& tables = Decoding();
    while (i < at) {
        // Most are pairs of the rows, whose lead byte is read at once.
        if (InRow(p[i]) && InRow(p[i + 1]) &&
            tables.twoByte[(p[i] - 0xA1) * RowSize + (p[i + 1] - 0xA1)] != 0) {
            i += 2;
            continue;
        }
        char16_t c;
        i += static_cast<std::size_t>(CharacterAt(tables, p + i, bytes.size() - i, c));
    }
    return i == at;
}

std::size_t EucJpCompleteLength(std::string_view bytes) {
    // A byte that is no lead byte and no trail byte is a character of its own, so the run of
    // such bytes at the end begins a character; reading it tells where the last one begins.
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t count = bytes.size();
    std::size_t i = count;
    while (i > 0 && IsLead(p[i - 1])) --i;
    const DecodeTables& tables = Decoding();
    while (i < count) {
        const unsigned char lead = p[i];
        const std::size_t wanted = lead == 0x8F ? 3 : IsLead(lead) ? 2 : 1;
        if (count - i < wanted) return i;  // more bytes could complete it
        char16_t c;
        i += static_cast<std::size_t>(CharacterAt(tables, p + i, count - i, c));
    }
    return count;
}

std::string EncodeEucJp(std::u16string_view text, std::size_t* inexact) {
    const EncodeTables& forms = Encoding();
    std::string bytes;
    bytes.reserve(text.size() * 2);
    std::size_t notExact = 0;
    std::vector<std::size_t> escapes;  // where escapes of bytes that begin characters stand
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i];
        if (unit >= EscapeBase + 0x80 && unit <= EscapeBase + 0xFF) {
            const auto byte = static_cast<unsigned char>(unit - EscapeBase);
            if (IsLead(byte)) escapes.push_back(bytes.size());
            bytes += static_cast<char>(byte);
            continue;
        }
        const std::size_t length = forms.length[unit];
        if (length == 0) {
            // No form, and a surrogate pair, a character beyond the code's reach, is one "?".
            if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
                text[i + 1] <= 0xDFFF) {
                ++i;
            }
            bytes += Substitute;
            ++notExact;
            continue;
        }
        bytes.append(forms.bytes[unit].data(), length);
        notExact += !forms.exact[unit];
    }
    // An escape that the bytes after it complete would come back as another character: it is
    // written as "?". The bytes before it end a character, so it is read from there on.
    const DecodeTables& tables = Decoding();
    auto* const p = reinterpret_cast<unsigned char*>(bytes.data());
    for (const std::size_t at : escapes) {
        char16_t c;
        if (CharacterAt(tables, p + at, bytes.size() - at, c) > 1) {
            p[at] = static_cast<unsigned char>(Substitute);
            ++notExact;
        }
    }
    if (inexact != nullptr) *inexact = notExact;
    return bytes;
}

}  // namespace tavisk
