// SPDX-License-Identifier: MIT
#pragma once
// The seven characters that JIS X 0208 (and with it Linux input methods and iconv) maps one
// way and code page 932 another: 〜 U+301C and ～ U+FF5E, ‖ U+2016 and ∥ U+2225, − U+2212 and
// － U+FF0D, ¢ U+00A2 and ￠ U+FFE0, £ U+00A3 and ￡ U+FFE1, ¬ U+00AC and ￢ U+FFE2, — U+2014 and
// ― U+2015. A code page 932 file's 81 60 reads as ～, while a user on this platform types 〜.
#include <array>
#include <string>
#include <string_view>

namespace tavisk {

struct LookAlike {
    char16_t jis;       // as JIS X 0208 maps the code
    char16_t codePage;  // as code page 932 maps it
};

inline constexpr std::array<LookAlike, 7> LookAlikes = {{
    {u'\u301C', u'\uFF5E'},
    {u'\u2016', u'\u2225'},
    {u'\u2212', u'\uFF0D'},
    {u'\u00A2', u'\uFFE0'},
    {u'\u00A3', u'\uFFE1'},
    {u'\u00AC', u'\uFFE2'},
    {u'\u2014', u'\u2015'},
}};

// The code page's counterpart of a JIS-side look-alike, else 0.
constexpr char16_t CodePageLookAlikeOf(char16_t c) {
    for (const LookAlike& pair : LookAlikes) {
        if (pair.jis == c) return pair.codePage;
    }
    return 0;
}

// The text with each JIS-side look-alike replaced by its code page counterpart: what a search
// text finds in a code page 932 (or EUC-JP) document, whose text holds the counterparts.
inline std::u16string WithCodePageLookAlikes(std::u16string_view text) {
    std::u16string replaced(text);
    for (char16_t& c : replaced) {
        if (const char16_t counterpart = CodePageLookAlikeOf(c); counterpart != 0) c = counterpart;
    }
    return replaced;
}

}  // namespace tavisk
