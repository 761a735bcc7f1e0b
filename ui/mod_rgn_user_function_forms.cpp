// SPDX-License-Identifier: MIT
#include "ui/mod_rgn_user_function_forms.h"

#include "ui/mod_rgn_proc_forms.h"

namespace tavisk::mod_RGN_UserFunction {

// Returns once the worker has gone through the forms open at the call.
void UnloadOtherForms(const QString& name) { mod_RGN_Proc::UnloadFormsExcept(name); }

}  // namespace tavisk::mod_RGN_UserFunction
