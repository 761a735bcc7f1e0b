// SPDX-License-Identifier: MIT
#pragma once
// A key whose byte column falls on the second byte of a two-byte character: read from that
// byte on, its first characters differ from the line's, the rest are the line's own. Such a
// key is held as a view of the line (that character and everything after it), not copied, and
// its text is made when it is read.
#include <string>
#include <string_view>

namespace tavisk {

// Appends the text of the key held as `held`: its first unit is the two-byte character whose
// second byte the column falls on, and every character after it reads back as itself.
void AppendShiftedKey(std::u16string_view held, std::u16string& key);

}  // namespace tavisk
