// SPDX-License-Identifier: MIT
#pragma once
// The colours of the forms' 3D look.
#include <QColor>

namespace tavisk::forms {

// The 3D face grey: the face of buttons, forms and picture boxes, and the ground of the
// toolbar's and the column marker's pictures. Everything of that grey takes it from here.
inline QColor ButtonFaceColor() { return QColor(0xD6, 0xD3, 0xCE); }

}  // namespace tavisk::forms
