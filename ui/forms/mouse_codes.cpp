// SPDX-License-Identifier: MIT
#include "ui/forms/mouse_codes.h"

namespace tavisk::forms {

// Sums the codes of mouse_codes.h for the Qt flags that are set; a flag with no code there is
// dropped. Left and middle held together give 1 + 4 = 5.
int ButtonCodes(Qt::MouseButtons buttons) {
    int code = 0;
    if (buttons & Qt::LeftButton) code |= LeftButton;
    if (buttons & Qt::RightButton) code |= RightButton;
    if (buttons & Qt::MiddleButton) code |= MiddleButton;
    return code;
}

int ShiftCodes(Qt::KeyboardModifiers modifiers) {
    int code = 0;
    if (modifiers & Qt::ShiftModifier) code |= ShiftKey;
    if (modifiers & Qt::ControlModifier) code |= CtrlKey;
    if (modifiers & Qt::AltModifier) code |= AltKey;
    return code;
}

}  // namespace tavisk::forms
