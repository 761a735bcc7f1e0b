// SPDX-License-Identifier: MIT
#pragma once
// Which of the two Japanese byte encodings a text is more likely in, by ICU's charset detector.
#include <string_view>

namespace tavisk {

// True when ICU's charset detector gives the bytes a higher confidence as EUC-JP than as
// Shift_JIS (code page 932); a tie, or neither, is false.
bool RatesAsEucJp(std::string_view sample);

}  // namespace tavisk
