// SPDX-License-Identifier: MIT
#pragma once
// Mouse buttons and shift keys as the codes that mouse handlers receive.
#include <Qt>

namespace tavisk::forms {

enum MouseButtonCode : int { LeftButton = 1, RightButton = 2, MiddleButton = 4 };
enum ShiftCode : int { ShiftKey = 1, CtrlKey = 2, AltKey = 4 };

int ButtonCodes(Qt::MouseButtons buttons);
int ShiftCodes(Qt::KeyboardModifiers modifiers);

}  // namespace tavisk::forms
