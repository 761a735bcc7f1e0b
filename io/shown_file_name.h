// SPDX-License-Identifier: MIT
#pragma once
// A file's path as the window's messages show it.
#include <QString>

namespace tavisk {

// `path` as it stands, unless its name holds a control character or a byte that is no
// character: then the whole path is quoted as the shell would take it, with such bytes in
// octal escapes ('x'$'\033''[31mRED.txt'), as GNU tools show such names. The name the user
// sees is then the one they can type, and no invisible byte hides in it.
QString ShownFileName(const QString& path);

}  // namespace tavisk
