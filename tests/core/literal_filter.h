// SPDX-License-Identifier: MIT
#pragma once
// The filters that look for bytes before they decode a key (-i, -m regex, keys cut by columns
// or fields), held to a line's decision made literally, and pieces of random lines full of the
// characters that make the looking hard.
#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "core/folded_text.h"
#include "core/key_filter.h"
#include "core/key_regex.h"
#include "core/key_selection.h"
#include "core/line_options.h"

namespace tavisk {

// Pieces of code page 932 lines, each a character or a byte that begins or ends one.
inline const std::vector<std::string> CodePage932Pieces = {
    "\x82\xa0",  // あ
    "\x83\x41",  // ア
    "\xb1",      // ｱ, and the trail byte of many pairs
    "\x88\xb1",  // a pair ending in ｱ's byte
    "\xb6",      // ｶ
    "\xde",      // ﾞ, which joins the kana before it
    "\xdf",      // ﾟ
    "\x82\xa9",  // か
    "\x82\xaa",  // が
    "\x83\x4a",  // カ
    "\x81\x4a",  // ゛
    "a",        "A",
    "\x89\x41",  // a pair ending in A's byte
    "\x89\x61",  // a pair ending in a's byte
    "\x82\x81",  // ａ
    "\x82\x60",  // Ａ
    "\x87\x65",  // a unit sign among the NEC characters
    "\x87\x5f",
    "\x81\x40",  // the ideographic space
    " ",
    "\x81",  // a lead byte, alone before what does not complete it
    "\x82",
    "\x85\x40",  // a pair that is no character
    "\xfd",      // a byte that is no character
    "\x81\x5b",  // ー
    "\xb0",      // ｰ
    "\x8c\x9a",  // a common ideograph
    "\xed\x40",  // an NEC-selected IBM extension, a code of two forms
    "\xfa\x5c", "1", "7",
    "\r",  // a line terminator, before which a regular expression's '$' stands too
};

inline const std::vector<std::string> Utf8Pieces = {
    "あ",           "ア", "ｱ",    "ｶ",    "ﾞ",  "か",
    "\xe3\x82\x99",                                          // a combining voiced mark
    "が",           "a",  "A",    "ａ",   "Ａ", "\xc3\xa0",  // à
    "a\xcc\x80",                                             // a and a combining grave accent
    "\xe3\x8c\x83",                                          // ㌃
    "ー",           " ",  "\xe3", "\x80", "漢", "1",        "7", "\r",
    "\xc2\x85",      // a line terminator, as is
    "\xe2\x80\xa8",  // this one
    "１",
};

// Pieces of EUC-JP lines: characters of one, two and three bytes, bytes that begin one and
// are left alone, and pairs whose bytes together hold the form of another character at an odd
// place (A1 A4 A2 A1 holds あ's A4 A2).
inline const std::vector<std::string> EucJpPieces = {
    "\xa4\xa2",  // あ
    "\xa5\xa2",  // ア
    "\x8e\xb1",  // ｱ
    "\x8e\xb6",  // ｶ
    "\x8e\xde",  // ﾞ
    "\xa4\xab",  // か
    "\xa4\xac",  // が
    "\xa5\xab",  // カ
    "a",
    "A",
    "\xa3\xe1",      // ａ
    "\xa3\xc1",      // Ａ
    "\xa1\xbc",      // ー
    "\xa1\xa2",      // 、
    "\xa1\xa4",      // a pair ending in あ's and ア's first byte
    "\xa1\xa5",      // one ending in ア's
    "\xa2\xa1",      // one beginning with their second
    "\xb4\xc1",      // a common ideograph
    "\x8f\xb0\xa1",  // a JIS X 0212 ideograph
    "\xa4",          // a lead byte, alone before what does not complete it
    "\x8e",
    "\x8f",
    " ",
    "1",
    "7",
    "\r",
};

// Pieces of UTF-16 lines as code units, written in either byte order: characters, lone
// surrogates and a pair, and units whose bytes together hold a form or a line end at an odd
// place (U+4200 U+3030 is 00 42 30 30 in little-endian order, which holds あ's 42 30).
inline const std::vector<std::u16string> Utf16Pieces = {
    u"あ",
    u"ア",
    u"ｱ",
    u"ｶ",
    u"ﾞ",
    u"か",
    u"\u3099",
    u"が",
    u"a",
    u"A",
    u"ａ",
    u"Ａ",
    u"\u00e0",   // à
    u"a\u0300",  // a and a combining grave accent
    u"\u3303",   // ㌃
    u"ー",
    u"、",
    u" ",
    u"漢",
    u"1",
    u"7",
    u"\r",
    u"\u0085",
    u"\u2028",
    u"\u4200",
    u"\u3030",
    u"0",
    u"\u4230",
    u"\ua200",
    u"\u0a0a",
    std::u16string(1, static_cast<char16_t>(0xD83C)),  // a lone high surrogate
    std::u16string(1, static_cast<char16_t>(0xDC00)),  // a lone low one
    u"\U0001f200",  // a squared word (ほか) beyond the basic plane
};

// The filter's decision without any looking at bytes: cut, decode, fold, match.
inline bool KeepsLiterally(const LineOptions& options, TextEncoding encoding,
                           std::u16string_view search, MatchMode mode, bool keepMatching,
                           std::string_view line) {
    // An EUC-JP or UTF-16 line is decoded whole and its key cut from the text.
    const KeySelection selection(options, encoding);
    const std::string_view bytes = selection.CutsText() ? line : selection.KeyOf(line);
    std::vector<char16_t> units(bytes.size());
    const char16_t* const end = DecodeKeyInto(bytes, encoding, units.data());
    const std::u16string_view decoded(units.data(), static_cast<std::size_t>(end - units.data()));
    const std::u16string_view key = selection.CutsText() ? selection.KeyOfText(decoded) : decoded;
    if (options.regularExpression) {
        const KeyRegex regex(search, options.ignoreCase);
        KeyRegex::Matcher matcher(regex);
        return matcher.Finds(key) == keepMatching;
    }
    if (!options.ignoreCase) return FilterKeepsKey(key, search, mode, keepMatching);
    return FilterKeepsKey(FoldedText(key), FoldedText(search), mode, keepMatching);
}

// The key of a random filter: the whole line, a column, a range of columns or a field split at
// spaces; with `wideSeparator`, also a field split at 、, whose bytes a form may share.
inline LineOptions RandomKeyCut(std::mt19937& random, bool wideSeparator) {
    LineOptions options;
    switch (random() % (wideSeparator ? 5 : 4)) {
        case 0:
            break;
        case 1:
            options.columns.first = static_cast<std::int32_t>(1 + random() % 4);
            break;
        case 2:
            options.columns.first = static_cast<std::int32_t>(1 + random() % 4);
            options.columns.last = options.columns.first + static_cast<std::int32_t>(random() % 6);
            break;
        case 3:
            options.fields = KeyFields{U' ', static_cast<std::int32_t>(1 + random() % 2)};
            break;
        default:
            options.fields = KeyFields{U'\u3001', 1, static_cast<std::int32_t>(1 + random() % 2)};
            break;
    }
    return options;
}

}  // namespace tavisk
