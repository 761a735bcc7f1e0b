// SPDX-License-Identifier: MIT
#pragma once
// The facade for closing the program's forms; it hands its argument unchanged to its worker in
// mod_RGN_Proc.
#include <QString>

namespace tavisk::mod_RGN_UserFunction {

// Unloads every open form whose name is not `name`.
void UnloadOtherForms(const QString& name);

}  // namespace tavisk::mod_RGN_UserFunction
