// SPDX-License-Identifier: MIT
#include "ui/program_icon.h"

#include <QPainter>
#include <QPixmap>
#include <array>

namespace tavisk {

namespace {

// The 16 colours of the icon; the first is the see-through background.
const QList<QRgb> IconColors = {
    qRgba(0, 0, 0, 0),   qRgb(0, 0, 0),       qRgb(128, 0, 0),   qRgb(0, 128, 0),
    qRgb(128, 128, 0),   qRgb(0, 0, 128),     qRgb(128, 0, 128), qRgb(0, 128, 128),
    qRgb(192, 192, 192), qRgb(128, 128, 128), qRgb(255, 0, 0),   qRgb(0, 255, 0),
    qRgb(255, 255, 0),   qRgb(0, 0, 255),     qRgb(255, 0, 255), qRgb(255, 255, 255),
};

const QColor Black(0, 0, 0);
const QColor White(255, 255, 255);
const QColor Silver(192, 192, 192);
const QColor Grey(128, 128, 128);
const QColor Red(255, 0, 0);
const QColor Maroon(128, 0, 0);
const QColor Navy(0, 0, 128);
const QColor Yellow(255, 255, 0);

constexpr int GuideX = 15;  // the column the marker points at

void DrawRuler(QPainter& p) {
    p.fillRect(0, 6, 32, 5, Yellow);
    p.setPen(Black);
    p.setBrush(Qt::NoBrush);
    p.drawRect(0, 6, 31, 4);
    for (int x = 3; x < 31; x += 3) p.drawLine(x, x % 15 == 0 ? 7 : 8, x, 9);
}

// A wedge pointing down at the guide's column, outlined so that it stands out on any desktop.
void DrawMarker(QPainter& p) {
    for (int row = 0; row < 5; ++row) {
        const int half = 4 - row;
        p.setPen(Black);
        p.drawLine(GuideX - half, row, GuideX + half, row);
        if (row > 0 && half > 0) {
            p.setPen(Red);
            p.drawLine(GuideX - half + 1, row, GuideX + half - 1, row);
        }
    }
    p.setPen(Red);
    p.drawPoint(GuideX, 4);
}

// A page with a folded corner and lines of text of growing length: lines put in order.
void DrawPage(QPainter& p) {
    constexpr int left = 3, top = 12, right = 28, bottom = 31, fold = 5;
    const std::array<QPoint, 5> outline = {QPoint(left, top), QPoint(right - fold, top),
                                           QPoint(right, top + fold), QPoint(right, bottom),
                                           QPoint(left, bottom)};
    p.setPen(Black);
    p.setBrush(White);
    p.drawPolygon(outline.data(), static_cast<int>(outline.size()));
    p.setBrush(Silver);
    const std::array<QPoint, 3> corner = {
        QPoint(right - fold, top), QPoint(right - fold, top + fold), QPoint(right, top + fold)};
    p.drawPolygon(corner.data(), static_cast<int>(corner.size()));
    p.setPen(Grey);
    p.drawLine(left + 1, bottom - 1, right - 1, bottom - 1);

    constexpr std::array<int, 5> lineLengths = {6, 9, 12, 15, 18};
    for (int i = 0; i < static_cast<int>(lineLengths.size()); ++i) {
        const int y = top + 3 + 3 * i;
        p.fillRect(left + 3, y, lineLengths[i], 2, i % 2 ? Navy : Maroon);
    }
}

void DrawGuide(QPainter& p) {
    p.setPen(Red);
    p.drawLine(GuideX, 11, GuideX, 30);
}

}  // namespace

QImage ProgramIconImage() {
    QImage canvas(ProgramIconSize, ProgramIconSize, QImage::Format_ARGB32);
    canvas.fill(Qt::transparent);
    {
        QPainter p(&canvas);
        DrawPage(p);
        DrawGuide(p);
        DrawRuler(p);
        DrawMarker(p);
    }
    // Everything is drawn in the icon's own colours without smoothing, so each pixel maps to
    // its colour exactly.
    QImage icon(canvas.size(), QImage::Format_Indexed8);
    icon.setColorTable(IconColors);
    for (int y = 0; y < icon.height(); ++y)
        for (int x = 0; x < icon.width(); ++x)
            icon.setPixel(x, y, static_cast<uint>(IconColors.indexOf(canvas.pixel(x, y))));
    return icon;
}

QImage ProgramIconImage(int size) {
    const QImage picture = ProgramIconImage();
    if (size == ProgramIconSize) return picture;
    const QImage argb = picture.convertToFormat(QImage::Format_ARGB32);
    return argb.scaled(size, size, Qt::IgnoreAspectRatio,
                       size < ProgramIconSize ? Qt::SmoothTransformation : Qt::FastTransformation);
}

QIcon ProgramIcon() { return QIcon(QPixmap::fromImage(ProgramIconImage())); }

}  // namespace tavisk
