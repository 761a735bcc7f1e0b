#pragma once
// The search TEXT of the command line, turned into the window's search text.
#include <string>
#include <string_view>

namespace tavisk {

// Converts TEXT from the encoding of the locale (UTF-8 under the plain C locale, whose
// ASCII would refuse every Japanese text) to UTF-16. Throws UsageError when TEXT is not
// valid in that encoding, or when it holds characters that code page 932 cannot hold
// (a search for them could never match a line read from a code page 932 file); the
// message names each of them.
std::u16string SearchTextFromArgument(std::string_view text);

}  // namespace tavisk
