// SPDX-License-Identifier: MIT
#pragma once
// The toolbar's pictures, drawn by our own code: 20 x 20 pixels, the button's symbol on the
// light grey face inside a one-pixel 3D frame.
#include <QPixmap>

#include "ui/toolbar_button.h"

namespace tavisk {

enum class ButtonLook {
    Normal,    // raised frame
    Pressed,   // sunken frame, the symbol one pixel further right and down
    Disabled,  // raised frame, the symbol in grey with a white relief
};

inline constexpr int ButtonImageSize = 20;

// `index` is a ToolbarButton.
QPixmap ButtonImage(int index, ButtonLook look);

}  // namespace tavisk
