// SPDX-License-Identifier: MIT
#pragma once
// Text folded for a match that ignores case, width and kana: NFKC, then case folding, then
// katakana to hiragana. "ＡＰＰＬＥ" folds to "apple", "ｶﾅ" and "カナ" to "かな".
#include <string>
#include <string_view>

namespace tavisk {

std::u16string FoldedText(std::u16string_view text);

// Whether `c` folds on its own, whatever stands before it, and no character before it reaches
// past it: a starter that composes with nothing before it (ASCII, kana, the common ideographs
// and the like). A text folds as the text before such a character and the text from it on, each
// folded apart.
bool FoldsOnItsOwn(char16_t c);

// The same into `out`, which is reused from call to call.
void FoldTextInto(std::u16string_view text, std::u16string& out);

}  // namespace tavisk
