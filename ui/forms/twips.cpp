// SPDX-License-Identifier: MIT
#include "ui/forms/twips.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <cmath>

namespace tavisk::forms {

namespace {

constexpr float TwipsPerInch = 1440.0f;
constexpr float TwipsPerPixelAt96Dpi = 15.0f;

// A DPI of zero or less falls back to the 96 DPI scale, so the result is always above zero and can
// be divided by; 120 DPI gives 12.
float TwipsPerPixel(qreal logicalDpi) {
    return logicalDpi > 0 ? TwipsPerInch / static_cast<float>(logicalDpi) : TwipsPerPixelAt96Dpi;
}

// Null when there is no screen, so both callers test it before asking for its DPI.
const QScreen* Screen() { return QGuiApplication::primaryScreen(); }

}  // namespace

float TwipsPerPixelX() {
    const QScreen* screen = Screen();
    return screen ? TwipsPerPixel(screen->logicalDotsPerInchX()) : TwipsPerPixelAt96Dpi;
}

float TwipsPerPixelY() {
    const QScreen* screen = Screen();
    return screen ? TwipsPerPixel(screen->logicalDotsPerInchY()) : TwipsPerPixelAt96Dpi;
}

// At 15 twips a pixel, 0.5 pixels is 7.5 and gives 8, while 1.5 is 22.5 and gives 22.
std::int32_t PixelsToTwips(double pixels, float twipsPerPixel) {
    // std::nearbyint rounds in the default mode, to nearest with ties to even.
    return static_cast<std::int32_t>(std::nearbyint(pixels * static_cast<double>(twipsPerPixel)));
}

std::int32_t PixelsToTwipsX(double pixels) { return PixelsToTwips(pixels, TwipsPerPixelX()); }
std::int32_t PixelsToTwipsY(double pixels) { return PixelsToTwips(pixels, TwipsPerPixelY()); }

int TwipsToPixelsX(double twips) {
    return static_cast<int>(std::nearbyint(twips / TwipsPerPixelX()));
}
int TwipsToPixelsY(double twips) {
    return static_cast<int>(std::nearbyint(twips / TwipsPerPixelY()));
}

// Read back from whole pixels, so a value set in twips may return changed: at 15 twips a pixel,
// 100 becomes 7 pixels and reads as 105.
float TwipsLeft(const QWidget& control) { return control.x() * TwipsPerPixelX(); }
float TwipsTop(const QWidget& control) { return control.y() * TwipsPerPixelY(); }
float TwipsWidth(const QWidget& control) { return control.width() * TwipsPerPixelX(); }
float TwipsHeight(const QWidget& control) { return control.height() * TwipsPerPixelY(); }

void MoveTwips(QWidget& control, double left, double top) {
    control.move(TwipsToPixelsX(left), TwipsToPixelsY(top));
}

// The clamp follows the rounding: -30 twips at 15 a pixel is -2 pixels, hence 0.
void ResizeTwips(QWidget& control, double width, double height) {
    control.resize(std::max(0, TwipsToPixelsX(width)), std::max(0, TwipsToPixelsY(height)));
}

// Place and size are rounded separately, so the right edge can be a pixel off left + width.
void SetTwipsGeometry(QWidget& control, double left, double top, double width, double height) {
    MoveTwips(control, left, top);
    ResizeTwips(control, width, height);
}

}  // namespace tavisk::forms
