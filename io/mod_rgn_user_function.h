// SPDX-License-Identifier: MIT
#pragma once
// The settings file as the rest of the program uses it. Each function hands its arguments
// unchanged to its worker in mod_RGN_Proc.
#include <QString>

namespace tavisk::mod_RGN_UserFunction {

QString GetIniValue(const QString& section, const QString& key);
void SetIniValue(const QString& section, const QString& key, const QString& value);

}  // namespace tavisk::mod_RGN_UserFunction
