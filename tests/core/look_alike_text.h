// SPDX-License-Identifier: MIT
#pragma once
// Random texts from a few look-alike characters (case, width and kana variants, marks that
// weigh by their neighbours, characters only the collator can weigh), so that many texts are
// equal, equal under the collator only, or differ late.
#include <random>
#include <string>
#include <vector>

namespace tavisk {

inline const std::vector<std::u16string>& LookAlikePieces() {
    static const std::vector<std::u16string> pieces = {
        u"a",  u"A",    u"ａ",     u"b",  u"B",  u"1",  u"１", u" ",  u"-",      u"ア",
        u"あ", u"ｱ",    u"ァ",     u"か", u"が", u"ｶ",  u"ｶﾞ", u"カ", u"ガ",     u"ー",
        u"ｰ",  u"漢",   u"字",     u"ゝ", u"ゞ", u"ヽ", u"ッ", u"っ", u"は",     u"ぱ",
        u"ば", u"\x01", u"\xDC81", u"é",  u"e",  u"И",  u"ⅰ",  u"㈱", u"\u3099", u"\u00a0"};
    return pieces;
}

// A text of 0 to maxPieces pieces.
inline std::u16string LookAlikeText(std::mt19937& random, int maxPieces) {
    const std::vector<std::u16string>& pieces = LookAlikePieces();
    std::u16string text;
    const int count = std::uniform_int_distribution<int>(0, maxPieces)(random);
    for (int i = 0; i < count; ++i) {
        text += pieces[std::uniform_int_distribution<std::size_t>(0, pieces.size() - 1)(random)];
    }
    return text;
}

}  // namespace tavisk
