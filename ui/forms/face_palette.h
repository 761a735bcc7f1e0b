// SPDX-License-Identifier: MIT
#pragma once
// The forms' one colour set: the 3D face grey with its own text, light, shadow and highlight
// colours, white fields with black text. Every role a control paints with comes from this set,
// so nothing of the desktop's palette (a dark one, say) puts light text on the light face.
#include <QPalette>

namespace tavisk::forms {

// `desktop` with every colour role that the forms paint with replaced, in every colour group.
QPalette FacePalette(const QPalette& desktop);

}  // namespace tavisk::forms
