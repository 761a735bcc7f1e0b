// SPDX-License-Identifier: MIT
#pragma once
// A file name as a message may show it: never a control byte that a terminal would act on.
#include <string>
#include <string_view>

namespace tavisk {

// Whether `name` holds a byte that must not reach a terminal as it stands: a control character
// (0x00-0x1F, 0x7F, or U+0080-U+009F in UTF-8, which some terminals also obey) or a byte that
// is not part of a UTF-8 character.
bool NeedsEscapes(std::string_view name);

// `name` as one word of the shell, the way GNU tools quote names in their messages: in single
// quotes ('in.txt'), a single quote inside as '\'' and every byte that NeedsEscapes names as
// an octal escape in $'...' between the quoted runs: "x\e[31mRED" gives 'x'$'\033''[31mRED'.
// Pasted into a shell it is the name again.
std::string ShellQuoted(std::string_view name);

}  // namespace tavisk
