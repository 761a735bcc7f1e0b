// SPDX-License-Identifier: MIT
#include "io/mod_rgn_user_function.h"

#include "io/mod_rgn_proc.h"

namespace tavisk::mod_RGN_UserFunction {

// Forwards to ProfileRead and ProfileWrite, so a missing key reads as empty text and a failed
// write goes unreported.
QString GetIniValue(const QString& section, const QString& key) {
    return mod_RGN_Proc::ProfileRead(section, key);
}

void SetIniValue(const QString& section, const QString& key, const QString& value) {
    mod_RGN_Proc::ProfileWrite(section, key, value);
}

}  // namespace tavisk::mod_RGN_UserFunction
