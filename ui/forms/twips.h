// SPDX-License-Identifier: MIT
#pragma once
// Positions and sizes in twips (1/1440 inch) on Qt widgets, whose geometry is in logical pixels.
#include <cstdint>

class QWidget;

namespace tavisk::forms {

// The screen's twips per pixel on each axis: 1440 / logical DPI (15 at 96 DPI).
float TwipsPerPixelX();
float TwipsPerPixelY();

// n pixels as twips at the given scale: the nearest integer, an exact half going to the even one.
std::int32_t PixelsToTwips(double pixels, float twipsPerPixel);
std::int32_t PixelsToTwipsX(double pixels);
std::int32_t PixelsToTwipsY(double pixels);

// Twips as whole logical pixels (nearest), the unit a widget can be placed in.
int TwipsToPixelsX(double twips);
int TwipsToPixelsY(double twips);

// A control's place in its parent's client area, and its size, in twips.
float TwipsLeft(const QWidget& control);
float TwipsTop(const QWidget& control);
float TwipsWidth(const QWidget& control);
float TwipsHeight(const QWidget& control);
void MoveTwips(QWidget& control, double left, double top);
void ResizeTwips(QWidget& control, double width, double height);  // negative sizes count as 0
void SetTwipsGeometry(QWidget& control, double left, double top, double width, double height);

}  // namespace tavisk::forms
