#include "core/code_page_932.h"

#include <unicode/ucnv.h>

#include <algorithm>
#include <memory>
#include <stdexcept>

namespace tavisk {
namespace {

struct ConverterCloser {
    void operator()(UConverter* converter) const { ucnv_close(converter); }
};
using Converter = std::unique_ptr<UConverter, ConverterCloser>;

// Microsoft's code page 932. The callbacks stop at the first byte or character without a
// mapping, so that every gap of the table shows as an error instead of a substitute.
Converter OpenWindows31J(bool withFallbacks) {
    UErrorCode status = U_ZERO_ERROR;
    Converter converter(ucnv_open("windows-31j", &status));
    ucnv_setToUCallBack(converter.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr,
                        &status);
    ucnv_setFromUCallBack(converter.get(), UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr,
                          &status);
    if (U_FAILURE(status)) {
        throw std::runtime_error("ICU has no windows-31j converter");
    }
    ucnv_setFallback(converter.get(), withFallbacks);
    return converter;
}

// The one character that the bytes stand for, or 0 when they are not exactly one character.
char16_t DecodeOne(UConverter* converter, const char* bytes, int count) {
    UErrorCode status = U_ZERO_ERROR;
    UChar out[4];
    ucnv_resetToUnicode(converter);
    const int length = ucnv_toUChars(converter, out, 4, bytes, count, &status);
    return U_SUCCESS(status) && length == 1 ? out[0] : 0;
}

// The form of one code unit as ICU writes it: one byte, or the lead byte above the trail
// byte; 0 when there is none.
std::uint16_t EncodeOne(UConverter* converter, char16_t c) {
    UErrorCode status = U_ZERO_ERROR;
    char out[8];
    const UChar unit = c;
    ucnv_resetFromUnicode(converter);
    const int length = ucnv_fromUChars(converter, out, sizeof out, &unit, 1, &status);
    if (U_FAILURE(status)) return 0;
    const auto byte = [&](int i) { return static_cast<std::uint16_t>(out[i] & 0xFF); };
    if (length == 1) return byte(0);
    if (length == 2) return static_cast<std::uint16_t>(byte(0) << 8 | byte(1));
    // No bytes at all: the converter drops default-ignorable characters such as U+FEFF.
    return 0;
}

// What ICU reads from the bytes b0 b1, in the layout of CodePage932::decoded.
std::vector<std::uint32_t> DecodeEveryPairOfBytes() {
    const Converter converter = OpenWindows31J(false);
    std::vector<std::uint32_t> decoded(0x10000);
    for (int b0 = 0; b0 <= 0xFF; ++b0) {
        const char single[1] = {static_cast<char>(b0)};
        // Code page 932 keeps every byte 0x00-0x7F as it is; ICU's table would rotate some.
        char16_t alone = b0 < 0x80 ? char16_t(b0) : DecodeOne(converter.get(), single, 1);
        if (b0 >= 0x80 && alone == 0) alone = static_cast<char16_t>(EscapeBase + b0);
        for (int b1 = 0; b1 <= 0xFF; ++b1) {
            const char pair[2] = {static_cast<char>(b0), static_cast<char>(b1)};
            const char16_t both = b0 < 0x80 ? 0 : DecodeOne(converter.get(), pair, 2);
            decoded[b0 * 256 + b1] = both != 0 ? 2u << 16 | both : 1u << 16 | alone;
        }
    }
    return decoded;
}

void FillEncoding(CodePage932& table) {
    // Fallbacks on: characters without a form of their own take their best fit (U+301C ->
    // 81 60), as the system's own conversion does.
    const Converter converter = OpenWindows31J(true);
    for (char32_t c = 0; c <= 0xFFFF; ++c) {
        const auto unit = static_cast<char16_t>(c);
        std::uint16_t form = 0;
        if (unit < 0x80) {
            form = unit;
        } else if (unit >= EscapeBase + 0x80 && unit <= EscapeBase + 0xFF) {
            form = unit - EscapeBase;  // an escaped byte is written back as that byte
        } else if (!IsHighSurrogate(unit) && !IsLowSurrogate(unit)) {
            form = EncodeOne(converter.get(), unit);
            if (form == 0) form = SubstituteByte;
        } else {
            form = SubstituteByte;
        }
        const bool wide = form >= 0x100;
        // What the form gives when it is read back on its own.
        const std::uint32_t back = table.decoded[wide ? form : form << 8];
        const bool exact = DecodedUnit(back) == unit && DecodedBytes(back) == (wide ? 2u : 1u);
        const bool loneLead = !wide && table.leadLength[form] == 2;
        table.form[unit] =
            wide ? std::array{char(form >> 8), char(form & 0xFF)} : std::array{char(form), '\0'};
        table.traits[unit] = static_cast<std::uint8_t>(
            (wide ? TraitWide : 0) | (exact ? 0 : TraitInexact) |
            (exact && !loneLead ? 0 : TraitUnstable) | (loneLead ? TraitLoneLead : 0));
    }
}

// The lead bytes, split into two ranges at the widest gap between them.
void FillLeadRanges(CodePage932& table) {
    constexpr std::array<std::uint8_t, 2> Empty = {0xFF, 0x00};
    table.leadRanges = {Empty, Empty};
    std::vector<std::uint8_t> leads;
    for (int b = 0; b <= 0xFF; ++b) {
        if (table.leadLength[b] == 2) leads.push_back(static_cast<std::uint8_t>(b));
    }
    if (leads.empty()) return;
    std::size_t split = leads.size() - 1;  // the last lead byte of the first range
    for (std::size_t i = 0; i + 1 < leads.size(); ++i) {
        if (split == leads.size() - 1 || leads[i + 1] - leads[i] > leads[split + 1] - leads[split])
            split = i;
    }
    table.leadRanges[0] = {leads.front(), leads[split]};
    if (split + 1 < leads.size()) table.leadRanges[1] = {leads[split + 1], leads.back()};
}

bool InLeadRanges(const CodePage932& table, int b) {
    return std::any_of(table.leadRanges.begin(), table.leadRanges.end(),
                       [b](const auto& range) { return range[0] <= b && b <= range[1]; });
}

void FillUnits(CodePage932& table) {
    table.units.assign(256, 0);
    const auto noPairs = static_cast<std::uint32_t>(table.units.size());
    table.units.resize(table.units.size() + 256, 0);
    for (int b0 = 0; b0 <= 0xFF; ++b0) {
        if (table.leadLength[b0] != 2) {
            table.units[b0] = DecodedUnit(table.decoded[b0 << 8]);
            if (InLeadRanges(table, b0)) table.leadRow[b0] = noPairs;
            continue;
        }
        table.leadRow[b0] = static_cast<std::uint32_t>(table.units.size());
        for (int b1 = 0; b1 <= 0xFF; ++b1) {
            const std::uint32_t pair = table.decoded[b0 << 8 | b1];
            table.units.push_back(DecodedBytes(pair) == 2 ? DecodedUnit(pair) : u'\0');
        }
    }
}

void FillDuplicateLeads(CodePage932& table) {
    for (int b0 = 0; b0 <= 0xFF; ++b0) {
        for (int b1 = 0; b1 <= 0xFF; ++b1) {
            const std::uint32_t pair = table.decoded[b0 << 8 | b1];
            if (DecodedBytes(pair) != 2) continue;
            const std::array<char, 2>& form = table.form[DecodedUnit(pair)];
            if (static_cast<unsigned char>(form[0]) != b0 ||
                static_cast<unsigned char>(form[1]) != b1) {
                if (table.duplicateLeads.empty() || table.duplicateLeads.back() != b0)
                    table.duplicateLeads.push_back(static_cast<std::uint8_t>(b0));
                table.otherForms.push_back(
                    {DecodedUnit(pair), {static_cast<char>(b0), static_cast<char>(b1)}});
            }
        }
    }
    // They were found in the order of their bytes, which a stable sort keeps for each character.
    std::stable_sort(table.otherForms.begin(), table.otherForms.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
}

}  // namespace

FormAfterLead FormAfterLoneLead(const CodePage932& table, unsigned char lead, char16_t c) {
    const std::array<char, 2>& form = table.form[c];
    if (!CompletesLead(table, lead, form[0])) return {form, true};
    const auto byUnit = [](const auto& other, char16_t unit) { return other.first < unit; };
    for (auto other = std::lower_bound(table.otherForms.begin(), table.otherForms.end(), c, byUnit);
         other != table.otherForms.end() && other->first == c; ++other) {
        if (!CompletesLead(table, lead, other->second[0])) return {other->second, true};
    }
    return {form, false};
}

const CodePage932& CodePage932Table() {
    static const std::unique_ptr<const CodePage932> table = [] {
        auto built = std::make_unique<CodePage932>();
        built->decoded = DecodeEveryPairOfBytes();
        built->leadLength.fill(1);
        for (std::size_t pair = 0; pair < built->decoded.size(); ++pair) {
            if (DecodedBytes(built->decoded[pair]) == 2) built->leadLength[pair >> 8] = 2;
        }
        FillLeadRanges(*built);
        FillUnits(*built);
        FillEncoding(*built);
        FillDuplicateLeads(*built);
        return built;
    }();
    return *table;
}

}  // namespace tavisk
