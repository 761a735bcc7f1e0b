// SPDX-License-Identifier: MIT
#pragma once
// Ending the program: at once, with no further handler of any form running. Tests replace
// the ending through this one seam.
#include <functional>

namespace tavisk::forms {

void EndProgram();

// Installs a replacement for the ending and returns the one it replaces.
using EndProgramHandler = std::function<void()>;
EndProgramHandler SetEndProgramHandler(EndProgramHandler handler);

}  // namespace tavisk::forms
