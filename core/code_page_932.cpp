#include "core/code_page_932.h"

#include <unicode/ucnv.h>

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

// The form of one code unit, in the layout of CodePage932::form.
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

void FillDecoding(CodePage932& table) {
    const Converter converter = OpenWindows31J(false);
    table.leadRow.fill(-1);
    std::vector<char16_t> row(256);
    for (int lead = 0x80; lead <= 0xFF; ++lead) {
        const char single[1] = {static_cast<char>(lead)};
        table.singleByte[lead] = DecodeOne(converter.get(), single, 1);
        if (table.singleByte[lead] != 0) continue;
        bool anyPair = false;
        for (int trail = 0; trail <= 0xFF; ++trail) {
            const char pair[2] = {static_cast<char>(lead), static_cast<char>(trail)};
            row[trail] = DecodeOne(converter.get(), pair, 2);
            anyPair = anyPair || row[trail] != 0;
        }
        if (!anyPair) continue;
        table.leadRow[lead] = static_cast<std::int16_t>(table.pairs.size() / 256);
        table.pairs.insert(table.pairs.end(), row.begin(), row.end());
    }
}

// What reading a form back gives when nothing follows it.
char16_t DecodeAlone(const CodePage932& table, std::uint16_t form) {
    if (form < 0x80) return form;
    if (form < 0x100) {
        const char16_t single = table.singleByte[form];
        return single != 0 ? single : static_cast<char16_t>(EscapeBase + form);
    }
    const int row = table.leadRow[form >> 8];
    return row < 0 ? 0 : table.pairs[row * 256 + (form & 0xFF)];
}

void FillEncoding(CodePage932& table) {
    // Fallbacks on: characters without a form of their own take their best fit (U+301C ->
    // 81 60), as the system's own conversion does.
    const Converter converter = OpenWindows31J(true);
    for (char32_t c = 0x80; c <= 0xFFFF; ++c) {
        const auto unit = static_cast<char16_t>(c);
        std::uint16_t form = 0;
        if (unit >= EscapeBase + 0x80 && unit <= EscapeBase + 0xFF) {
            form = unit - EscapeBase;  // an escaped byte is written back as that byte
        } else if (!IsHighSurrogate(unit) && !IsLowSurrogate(unit)) {
            form = EncodeOne(converter.get(), unit);
        }
        const bool exact = form != 0 && DecodeAlone(table, form) == unit;
        const bool loneLead = form != 0 && form < 0x100 && table.leadRow[form] >= 0;
        table.form[unit] = form;
        table.traits[unit] =
            static_cast<std::uint8_t>((form >= 0x100 ? TraitWide : 0) | (exact ? 0 : TraitInexact) |
                                      (exact && !loneLead ? 0 : TraitUnstable));
    }
}

}  // namespace

const CodePage932& CodePage932Table() {
    static const std::unique_ptr<const CodePage932> table = [] {
        auto built = std::make_unique<CodePage932>();
        FillDecoding(*built);
        FillEncoding(*built);
        return built;
    }();
    return *table;
}

}  // namespace tavisk
