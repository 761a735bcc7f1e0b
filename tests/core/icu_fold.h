// SPDX-License-Identifier: MIT
#pragma once
// The fold of -i written out with ICU itself, for tests to hold the tool's own table to: NFKC,
// then case folding, then katakana to hiragana.
#include <unicode/normalizer2.h>
#include <unicode/unistr.h>

#include <string>
#include <string_view>

namespace tavisk {

inline std::u16string IcuFold(std::u16string_view text) {
    UErrorCode status = U_ZERO_ERROR;
    icu::UnicodeString folded = icu::Normalizer2::getNFKCInstance(status)->normalize(
        icu::UnicodeString(text.data(), static_cast<int32_t>(text.size())), status);
    folded.foldCase();
    std::u16string out(folded.getBuffer(), static_cast<std::size_t>(folded.length()));
    for (char16_t& c : out) {
        if ((c >= u'ァ' && c <= u'ヶ') || c == u'ヽ' || c == u'ヾ') c -= 0x60;
    }
    return out;
}

}  // namespace tavisk
