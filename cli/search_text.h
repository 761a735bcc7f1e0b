// SPDX-License-Identifier: MIT
#pragma once
// The search TEXT of the command line, turned into the window's search text.
#include <string>
#include <string_view>

#include "cli/options.h"

namespace tavisk {

// Converts TEXT from the encoding of the locale (UTF-8 under the plain C locale, whose
// ASCII would refuse every Japanese text) to UTF-16. Throws UsageError when TEXT is not
// valid in that encoding.
std::u16string SearchTextFromArgument(std::string_view text);

// Throws UsageError when the search text holds characters that code page 932 cannot hold: a
// search for them could never match a line read from a code page 932 file. The message names
// each of them. (A UTF-8 document holds every character, and is searched for any.)
void CheckSearchTextForCodePage932(std::u16string_view searchText);

// The same for any text of the command line; `what` names it in the message ("TEXT").
void CheckTextForCodePage932(std::u16string_view text, std::string_view what);

// The checks of CheckTextForCodePage932 that a document of this form needs: of the search text
// (unless -i or -m regex may find it in other characters) and of the separator.
void CheckTextsForForm(const CliOptions& options, std::u16string_view searchText,
                       const DocumentForm& form);

// Throws UsageError with ICU's reason and where in the pattern it stands when ICU refuses the
// regular expression (given as `argument`, read as `pattern`).
void CheckRegularExpression(std::string_view argument, std::u16string_view pattern,
                            bool ignoreCase);

}  // namespace tavisk
