// SPDX-License-Identifier: MIT
#include "core/folded_text.h"

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <cstdint>
#include <stdexcept>

namespace tavisk {
namespace {

// Katakana with a hiragana of their own: ァ..ヶ and the iteration marks ヽヾ.
char16_t HiraganaOf(char16_t c) {
    if ((c >= u'\u30A1' && c <= u'\u30F6') || c == u'\u30FD' || c == u'\u30FE') return c - 0x60;
    return c;
}

// The fold of a character that folds on its own, whatever stands around it, without ICU:
// ASCII, full-width ASCII, the ideographic space, CJK punctuation and brackets, hiragana,
// katakana, the prolonged sound mark, box drawing and the common ideographs. 0 for any other.
char16_t QuickFoldOf(char16_t c) {
    if (c < 0x80) return c >= u'A' && c <= u'Z' ? c + 0x20 : c;
    if (c >= u'\uFF01' && c <= u'\uFF5E') return QuickFoldOf(static_cast<char16_t>(c - 0xFEE0));
    if (c == u'\u3000') return u' ';
    if ((c >= u'\u3001' && c <= u'\u3011') || (c >= u'\u3041' && c <= u'\u3096') ||
        c == u'\u309D' || c == u'\u309E' || c == u'\u30FB' || c == u'\u30FC' ||
        (c >= u'\u2500' && c <= u'\u257F') || (c >= u'\u4E00' && c <= u'\u9FFF')) {
        return c;
    }
    if ((c >= u'\u30A1' && c <= u'\u30F6') || c == u'\u30FD' || c == u'\u30FE') return c - 0x60;
    return 0;
}

// QuickFoldOf of every unit, looked up: 0 where ICU folds it (and for the half-width kana).
struct QuickFolds {
    char16_t of[0x10000];
    QuickFolds() {
        for (std::uint32_t c = 0; c < 0x10000; ++c) of[c] = QuickFoldOf(static_cast<char16_t>(c));
    }
};

const QuickFolds& Quick() {
    static const QuickFolds folds;
    return folds;
}

constexpr char16_t FirstHalfWidth = u'\uFF61';  // ｡
constexpr char16_t LastHalfWidth = u'\uFF9F';   // ﾟ
constexpr char16_t HalfVoicedMark = u'\uFF9E';  // ﾞ, and ﾟ after it

bool IsHalfWidth(char16_t c) { return c >= FirstHalfWidth && c <= LastHalfWidth; }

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

// The folds of the half-width katakana, alone and with a voiced or semi-voiced mark after them,
// as ICU gives them: one or two units, or none where the quick way does not know them.
struct HalfWidthFolds {
    struct Fold {
        char16_t units[2] = {0, 0};
        int count = 0;
    };
    Fold alone[LastHalfWidth - FirstHalfWidth + 1];
    Fold marked[LastHalfWidth - FirstHalfWidth + 1][2];

    HalfWidthFolds() {
        const auto fold = [](std::u16string_view text, Fold& into) {
            std::u16string folded;
            FoldWithIcu(text, folded);
            if (folded.empty() || folded.size() > 2) return;
            for (std::size_t i = 0; i < folded.size(); ++i) into.units[i] = folded[i];
            into.count = static_cast<int>(folded.size());
        };
        for (char16_t c = FirstHalfWidth; c <= LastHalfWidth; ++c) {
            const std::size_t at = c - FirstHalfWidth;
            fold(std::u16string(1, c), alone[at]);
            for (int m = 0; m < 2; ++m) {
                const char16_t pair[] = {c, static_cast<char16_t>(HalfVoicedMark + m)};
                fold({pair, 2}, marked[at][m]);
            }
        }
    }
};

const HalfWidthFolds& HalfWidth() {
    static const HalfWidthFolds folds;
    return folds;
}

}  // namespace

void FoldTextInto(std::u16string_view text, std::u16string& out) {
    // Each quick character is a starter that nothing composes with, and a half-width kana
    // composes only with the voiced mark right after it: a text of them folds a character (or
    // a kana and its mark) at a time. A mark after anything else goes to ICU with the text.
    out.resize(text.size());  // no quick fold is longer than what it folds
    const char16_t* const quick = Quick().of;
    std::size_t written = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (const char16_t folded = quick[c]; folded != 0 || c == 0) {
            out[written++] = folded;
            continue;
        }
        if (IsHalfWidth(c)) {
            if (c >= HalfVoicedMark) return FoldWithIcu(text, out);
            const bool marked = i + 1 < text.size() && text[i + 1] >= HalfVoicedMark &&
                                text[i + 1] <= LastHalfWidth;
            const HalfWidthFolds::Fold& fold =
                marked ? HalfWidth().marked[c - FirstHalfWidth][text[i + 1] - HalfVoicedMark]
                       : HalfWidth().alone[c - FirstHalfWidth];
            if (fold.count == 0 || fold.count > (marked ? 2 : 1)) return FoldWithIcu(text, out);
            for (int k = 0; k < fold.count; ++k) out[written++] = fold.units[k];
            i += marked ? 1 : 0;
            continue;
        }
        return FoldWithIcu(text, out);
    }
    out.resize(written);
}

bool FoldsOnItsOwn(char16_t c) { return c == 0 || Quick().of[c] != 0; }

std::u16string FoldedText(std::u16string_view text) {
    std::u16string out;
    FoldTextInto(text, out);
    return out;
}

}  // namespace tavisk
