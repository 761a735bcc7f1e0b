// SPDX-License-Identifier: MIT
#pragma once
// The workers behind the settings facades of mod_RGN_UserFunction: one value of the settings file
// read or written at a time.
#include <QString>

namespace tavisk::mod_RGN_Proc {

// The value cut to 510 bytes of its code page 932 form, without the blanks at its ends; a
// missing file, section or key reads as the empty text.
QString ProfileRead(const QString& section, const QString& key);

// A failed write is not reported: the next start finds the older values or none.
void ProfileWrite(const QString& section, const QString& key, const QString& value);

}  // namespace tavisk::mod_RGN_Proc
