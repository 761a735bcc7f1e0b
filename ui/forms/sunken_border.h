// SPDX-License-Identifier: MIT
#pragma once
// The 2-pixel sunken 3D border of the text box and the picture boxes.
class QPainter;
class QRect;

namespace tavisk::forms {

inline constexpr int SunkenBorderWidth = 2;

// Dark grey and black along the top and left, white and light grey along the bottom and
// right. The dark lines go on last, so that a box one pixel wide shows as a dark line.
void DrawSunkenBorder(QPainter& painter, const QRect& outline);

}  // namespace tavisk::forms
