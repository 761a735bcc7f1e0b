// SPDX-License-Identifier: MIT
#pragma once
// Text folded for a match that ignores case, width and kana: NFKC, then case folding, then
// katakana to hiragana. "ＡＰＰＬＥ" folds to "apple", "ｶﾅ" and "カナ" to "かな".
#include <string>
#include <string_view>

namespace tavisk {

std::u16string FoldedText(std::u16string_view text);

// The same into `out`, which is reused from call to call.
void FoldTextInto(std::u16string_view text, std::u16string& out);

}  // namespace tavisk
