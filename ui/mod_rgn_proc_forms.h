// SPDX-License-Identifier: MIT
#pragma once
// The worker behind UnloadOtherForms of mod_RGN_UserFunction.
#include <QString>

namespace tavisk::mod_RGN_Proc {

// Unloads, in the order in which they were opened, the open forms whose name differs from
// `name` (capitals and small letters distinct); each runs its close-request handler first.
void UnloadFormsExcept(const QString& name);

}  // namespace tavisk::mod_RGN_Proc
