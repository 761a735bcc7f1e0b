#pragma once
// The toolbar's pictures, drawn by our own code: 20 x 20 pixels, the button's symbol on the
// light grey face inside a one-pixel 3D frame.
#include <QPixmap>

namespace tavisk {

enum class ButtonLook {
    Normal,    // raised frame
    Pressed,   // sunken frame, the symbol one pixel further right and down
    Disabled,  // raised frame, the symbol in grey with a white relief
};

inline constexpr int ButtonImageSize = 20;
inline constexpr int ButtonCount = 9;

// index 0 open, 1 save as, 2 save, 3 previous, 4 next, 5 sort A-Z, 6 sort Z-A,
// 7 extract, 8 delete.
QPixmap ButtonImage(int index, ButtonLook look);

}  // namespace tavisk
