// SPDX-License-Identifier: MIT
#include "core/code_page_932_icu.h"

#include <unicode/ucnv.h>

#include <memory>
#include <stdexcept>

#include "core/code_page_932.h"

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

std::vector<std::uint16_t> EncodeEveryUnit() {
    // Fallbacks on: characters without a form of their own take their best fit (U+301C ->
    // 81 60), as the system's own conversion does.
    const Converter converter = OpenWindows31J(true);
    std::vector<std::uint16_t> forms(0x10000);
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
        forms[unit] = form;
    }
    return forms;
}

}  // namespace

Windows31JAnswers AskWindows31J() { return {DecodeEveryPairOfBytes(), EncodeEveryUnit()}; }

}  // namespace tavisk
