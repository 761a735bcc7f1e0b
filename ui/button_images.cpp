// SPDX-License-Identifier: MIT
#include "ui/button_images.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <array>
#include <string_view>

#include "ui/forms/system_colors.h"

namespace tavisk {

namespace {

// Draws the toolbar button images with QPainter. ButtonImage fills an opaque square with the face
// colour, gets the symbol from SymbolImage on a transparent image of its own, places it according
// to the look and adds the frame. DrawSymbol chooses the picture by index. The helpers share one
// pixel grid with the origin at the top left and y growing downwards, and pen, brush and
// antialiasing stay set on the painter from one helper to the next.
const QColor Face = forms::ButtonFaceColor();
const QColor White(255, 255, 255);
const QColor Grey(128, 128, 128);
const QColor Black(0, 0, 0);
const QColor Red(216, 0, 0);
const QColor DarkBlue(0, 0, 128);
const QColor FolderFront(255, 222, 80);
const QColor FolderBack(222, 178, 36);
const QColor FolderEdge(128, 96, 0);

// A tiny pixel font: each glyph is rows of '#' (ink) and '.' (none), top row first.
using Glyph = std::array<std::string_view, 5>;
constexpr Glyph BigA = {".##.", "#..#", "####", "#..#", "#..#"};
constexpr Glyph BigZ = {"####", "...#", ".##.", "#...", "####"};
constexpr Glyph Colon = {"....", ".#..", "....", ".#..", "...."};
using SmallGlyph = std::array<std::string_view, 4>;
constexpr SmallGlyph SmallA = {".#.", "#.#", "###", "#.#"};
constexpr SmallGlyph SmallB = {"##.", "###", "#.#", "##."};
constexpr SmallGlyph SmallC = {".##", "#..", "#..", ".##"};

// Cells marked '.' are left untouched, so the background shows through. With BigA at (12, 2), the
// top row ".##." inks pixels (13, 2) and (14, 2).
template <typename G>
void DrawGlyph(QPainter& p, const G& glyph, int x, int y, const QColor& ink) {
    for (std::size_t row = 0; row < glyph.size(); ++row)
        for (std::size_t col = 0; col < glyph[row].size(); ++col)
            if (glyph[row][col] == '#')
                p.fillRect(x + static_cast<int>(col), y + static_cast<int>(row), 1, 1, ink);
}

// An open folder, its back panel rising behind a front flap tilted to the right.
void DrawOpenFolder(QPainter& p) {
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(FolderEdge);
    p.setBrush(FolderBack);
    p.drawPolygon(QPolygon({{1, 7}, {4, 7}, {5, 8}, {11, 8}, {11, 17}, {1, 17}}));
    p.setBrush(FolderFront);
    p.drawPolygon(QPolygon({{1, 17}, {4, 11}, {16, 11}, {13, 17}}));
}

// Leaves antialiasing as it finds it. The callers run DrawRedCurve first, which turns it on, and
// the head then covers or meets the curve's flat end.
void DrawArrowHead(QPainter& p, const QPolygonF& head) {
    p.setPen(Qt::NoPen);
    p.setBrush(Red);
    p.drawPolygon(head);
}

void DrawRedCurve(QPainter& p, const QPainterPath& path) {
    p.setRenderHint(QPainter::Antialiasing, true);
    // After DrawOpenFolder the brush is still the front flap's yellow, and drawPath would fill the
    // area the curve encloses with it.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Red, 2, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin));
    p.drawPath(path);
}

void DrawOpen(QPainter& p) {
    DrawOpenFolder(p);
    QPainterPath path(QPointF(8, 10));  // out of the folder, up and over to the right
    path.cubicTo(QPointF(8, 3), QPointF(12, 2), QPointF(15, 4));
    DrawRedCurve(p, path);
    DrawArrowHead(p, QPolygonF({QPointF(13, 1.5), QPointF(18.5, 5.5), QPointF(12.5, 7.5)}));
}

void DrawSaveAs(QPainter& p) {
    DrawOpenFolder(p);
    QPainterPath path(QPointF(18, 2.5));  // from the right, down into the folder
    path.cubicTo(QPointF(12, 2), QPointF(9, 3), QPointF(9, 7.5));
    DrawRedCurve(p, path);
    DrawArrowHead(p, QPolygonF({QPointF(5.5, 6.5), QPointF(12.5, 6.5), QPointF(9, 11)}));
}

void DrawFloppy(QPainter& p) {
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(Qt::NoPen);
    p.setBrush(Black);
    p.drawPolygon(QPolygon({{3, 3}, {16, 3}, {17, 4}, {17, 17}, {3, 17}}));
    p.fillRect(5, 3, 10, 6, White);  // the label
    p.fillRect(6, 5, 8, 1, Grey);    // lines written on it
    p.fillRect(6, 7, 8, 1, Grey);
    p.fillRect(6, 12, 8, 5, Grey);    // the metal shutter
    p.fillRect(11, 13, 2, 3, Black);  // its window
}

// A U-turn: up on one side, over the top, and down to a head on the other side.
void DrawUTurn(QPainter& p, bool endsLeft) {
    // Mirrors about x = 10 when the head is to be on the right: the start at 15 moves to 5 and the
    // head's tip at 6 moves to 14.
    const auto x = [endsLeft](double v) { return endsLeft ? v : 20 - v; };
    QPainterPath path(QPointF(x(15), 16));
    path.lineTo(QPointF(x(15), 9));
    path.cubicTo(QPointF(x(15), 3), QPointF(x(6), 3), QPointF(x(6), 9));
    path.lineTo(QPointF(x(6), 10));
    DrawRedCurve(p, path);
    DrawArrowHead(p, QPolygonF({QPointF(x(2), 10), QPointF(x(10), 10), QPointF(x(6), 16)}));
}

void DrawSort(QPainter& p, const Glyph& top, const Glyph& bottom) {
    p.setRenderHint(QPainter::Antialiasing, false);
    p.fillRect(5, 2, 2, 11, Red);  // the downward arrow
    p.setPen(Qt::NoPen);
    p.setBrush(Red);
    p.drawPolygon(QPolygon({{2, 12}, {9, 12}, {6, 16}, {5, 16}}));
    DrawGlyph(p, top, 12, 2, Black);
    DrawGlyph(p, Colon, 12, 7, Black);
    DrawGlyph(p, bottom, 12, 12, Black);
}

// Four lines of text on a white sheet; the highlighted lines are white on dark blue.
void DrawLines(QPainter& p, std::array<bool, 4> highlighted) {
    p.setRenderHint(QPainter::Antialiasing, false);
    p.fillRect(2, 1, 16, 18, White);
    p.setPen(Grey);
    p.setBrush(Qt::NoBrush);
    // With a one-pixel pen drawRect covers one pixel more than its width and height, so 15 x 17
    // here outlines the 16 x 18 sheet exactly.
    p.drawRect(2, 1, 15, 17);
    constexpr std::array<std::array<const SmallGlyph*, 3>, 4> rows = {{
        {&SmallA, &SmallB, &SmallC},
        {&SmallB, &SmallC, &SmallA},
        {&SmallC, &SmallA, &SmallB},
        {&SmallA, &SmallC, &SmallB},
    }};
    for (int row = 0; row < 4; ++row) {
        // Rows start at y = 2, 6, 10 and 14. The last ends at 17, just above the border at 18, so
        // a highlight bar never paints over the border.
        const int y = 2 + 4 * row;
        QColor ink = Black;
        if (highlighted[row]) {
            p.fillRect(3, y, 14, 4, DarkBlue);
            ink = White;
        }
        for (int col = 0; col < 3; ++col) DrawGlyph(p, *rows[row][col], 5 + 4 * col, y, ink);
    }
}

// An index without a case draws nothing, so ButtonImage then returns a bare face with its frame.
void DrawSymbol(QPainter& p, int index) {
    switch (index) {
        case OpenButton:
            return DrawOpen(p);
        case SaveAsButton:
            return DrawSaveAs(p);
        case SaveButton:
            return DrawFloppy(p);
        case PreviousButton:
            return DrawUTurn(p, true);
        case NextButton:
            return DrawUTurn(p, false);
        case SortAscendingButton:
            return DrawSort(p, BigA, BigZ);
        case SortDescendingButton:
            return DrawSort(p, BigZ, BigA);
        case ExtractButton:
            return DrawLines(p, {false, false, true, false});
        case DeleteButton:
            return DrawLines(p, {false, true, false, true});
        default:
            return;
    }
}

QImage SymbolImage(int index) {
    QImage image(ButtonImageSize, ButtonImageSize, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels. The transparent ground also lets Silhouette tell the
    // symbol from its surroundings by alpha.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    DrawSymbol(painter, index);
    return image;
}

// The dark parts of the symbol in one colour, the grey or the white of the disabled look;
// light parts (a label, a sheet) fall away as on an embossed picture.
QImage Silhouette(const QImage& symbol, const QColor& color) {
    // Red has a qGray of 74 and the folder's edge 92, so they stay; the folder's two yellows, at
    // 170 and 211, and white at 255 drop out. A disabled folder is thus only its outline and
    // arrow.
    constexpr int DarkBelow = 160;
    QImage out(symbol.size(), QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::transparent);
    for (int y = 0; y < symbol.height(); ++y)
        for (int x = 0; x < symbol.width(); ++x) {
            const QColor c = symbol.pixelColor(x, y);
            // An antialiased edge pixel counts once it is at least half covered, so the silhouette
            // itself has hard edges.
            if (c.alpha() > 127 && qGray(c.rgb()) < DarkBelow) out.setPixelColor(x, y, color);
        }
    return out;
}

// The frame is two rings of one pixel, at 0 and 19 and at 1 and 18. The bottom and right lines of
// each ring come after the top and left ones and so take the corners they share: a raised button
// is black at (19, 0) and (0, 19).
void DrawFrame(QPainter& p, bool sunken) {
    const int last = ButtonImageSize - 1;
    const QColor outerTopLeft = sunken ? Black : White;
    const QColor innerTopLeft = sunken ? Grey : Face;
    const QColor outerBottomRight = sunken ? White : Black;
    const QColor innerBottomRight = sunken ? Face : Grey;
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(outerTopLeft);
    p.drawLine(0, 0, last, 0);
    p.drawLine(0, 0, 0, last);
    p.setPen(innerTopLeft);
    p.drawLine(1, 1, last - 1, 1);
    p.drawLine(1, 1, 1, last - 1);
    p.setPen(outerBottomRight);
    p.drawLine(0, last, last, last);
    p.drawLine(last, 0, last, last);
    p.setPen(innerBottomRight);
    p.drawLine(1, last - 1, last - 1, last - 1);
    p.drawLine(last - 1, 1, last - 1, last - 1);
}

}  // namespace

QPixmap ButtonImage(int index, ButtonLook look) {
    QImage image(ButtonImageSize, ButtonImageSize, QImage::Format_RGB32);
    image.fill(Face);
    QPainter painter(&image);
    const QImage symbol = SymbolImage(index);
    switch (look) {
        case ButtonLook::Normal:
            painter.drawImage(0, 0, symbol);
            break;
        case ButtonLook::Pressed:
            painter.drawImage(1, 1, symbol);
            break;
        case ButtonLook::Disabled:
            painter.drawImage(1, 1, Silhouette(symbol, White));
            // The grey copy goes over the white one, which then shows only where it sticks out by
            // a pixel to the right and below. The other order would bury the grey.
            painter.drawImage(0, 0, Silhouette(symbol, Grey));
            break;
    }
    // The frame goes on last, so that no symbol ever covers it.
    DrawFrame(painter, look == ButtonLook::Pressed);
    // Painting has to be finished before the image is converted.
    painter.end();
    return QPixmap::fromImage(image);
}

}  // namespace tavisk
