#pragma once
// The colours of the forms' 3D look.
#include <QColor>

namespace tavisk::forms {

// The face of buttons, forms and picture boxes; the marker's grey is the same.
inline QColor ButtonFaceColor() { return QColor(0xD6, 0xD3, 0xCE); }

}  // namespace tavisk::forms
