// SPDX-License-Identifier: MIT
#include "core/folded_text.h"

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <stdexcept>

namespace tavisk {
namespace {

// Katakana with a hiragana of their own: ァ..ヶ and the iteration marks ヽヾ.
char16_t HiraganaOf(char16_t c) {
    if ((c >= u'\u30A1' && c <= u'\u30F6') || c == u'\u30FD' || c == u'\u30FE') return c - 0x60;
    return c;
}

// The fold of a character that folds on its own, whatever stands around it, without ICU:
// ASCII, full-width ASCII, hiragana, katakana and the common ideographs. 0 for any other.
char16_t QuickFoldOf(char16_t c) {
    if (c < 0x80) return c >= u'A' && c <= u'Z' ? c + 0x20 : c;
    if (c >= u'\uFF01' && c <= u'\uFF5E') return QuickFoldOf(static_cast<char16_t>(c - 0xFEE0));
    if (c >= u'\u3041' && c <= u'\u3096') return c;
    if (c >= u'\u30A1' && c <= u'\u30F6') return c - 0x60;
    if (c >= u'\u4E00' && c <= u'\u9FFF') return c;
    return 0;
}

const icu::Normalizer2& Nfkc() {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* const nfkc = icu::Normalizer2::getNFKCInstance(status);
    if (U_FAILURE(status)) throw std::runtime_error("no NFKC data in ICU");
    return *nfkc;
}

void FoldWithIcu(std::u16string_view text, std::u16string& out) {
    const icu::UnicodeString source(false, text.data(), static_cast<int32_t>(text.size()));
    UErrorCode status = U_ZERO_ERROR;
    icu::UnicodeString folded = Nfkc().normalize(source, status);
    if (U_FAILURE(status)) throw std::runtime_error("cannot normalize a key");
    folded.foldCase(U_FOLD_CASE_DEFAULT);
    out.resize(static_cast<std::size_t>(folded.length()));
    folded.extract(0, folded.length(), out.data());
    for (char16_t& c : out) c = HiraganaOf(c);
}

}  // namespace

void FoldTextInto(std::u16string_view text, std::u16string& out) {
    // Each of the quick characters is a starter that nothing composes with, so a text of them
    // alone folds a character at a time.
    out.resize(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t folded = QuickFoldOf(text[i]);
        if (folded == 0) return FoldWithIcu(text, out);
        out[i] = folded;
    }
}

std::u16string FoldedText(std::u16string_view text) {
    std::u16string out;
    FoldTextInto(text, out);
    return out;
}

}  // namespace tavisk
