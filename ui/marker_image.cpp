// SPDX-License-Identifier: MIT
#include "ui/marker_image.h"

#include <QColor>
#include <QImage>
#include <array>

#include "ui/forms/system_colors.h"

namespace tavisk {

// Turns a letter map into a pixmap by way of a QImage; QPixmap needs a running QGuiApplication, so
// call this only after one exists.
QPixmap MarkerImage() {
    // R red, g grey; top row first.
    constexpr std::array<const char*, 6> rows = {"RRRRRR", "gRRRRg", "gRRRRg",
                                                 "ggRRgg", "ggRRgg", "gggggg"};
    const QColor red(0xFF, 0x00, 0x00);
    const QColor grey = forms::ButtonFaceColor();
    QImage image(6, 6, QImage::Format_RGB32);
    // The row comes first in the map: rows[3][1] is 'g', so pixel (1, 3) turns grey.
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x) image.setPixelColor(x, y, rows[y][x] == 'R' ? red : grey);
    return QPixmap::fromImage(image);
}

}  // namespace tavisk
