// SPDX-License-Identifier: MIT
#include "ui/forms/sunken_border.h"

#include <QColor>
#include <QPainter>
#include <QRect>

namespace tavisk::forms {

// Draws two nested one-pixel frames, the inner one pixel further in. QRect's right() and bottom()
// are the last pixels inside, so for 10 pixels from 0 the outer lines run from 0 to 9 and the
// inner from 1 to 8. The dark lines also take the corners they share with the light ones. The
// painter's pen is left changed.
void DrawSunkenBorder(QPainter& painter, const QRect& r) {
    const QColor outerDark(128, 128, 128), innerDark(64, 64, 64);
    const QColor outerLight(255, 255, 255), innerLight(212, 208, 200);
    painter.setPen(outerLight);
    painter.drawLine(r.left(), r.bottom(), r.right(), r.bottom());
    painter.drawLine(r.right(), r.top(), r.right(), r.bottom());
    painter.setPen(innerLight);
    painter.drawLine(r.left() + 1, r.bottom() - 1, r.right() - 1, r.bottom() - 1);
    painter.drawLine(r.right() - 1, r.top() + 1, r.right() - 1, r.bottom() - 1);
    painter.setPen(outerDark);
    painter.drawLine(r.left(), r.top(), r.right(), r.top());
    painter.drawLine(r.left(), r.top(), r.left(), r.bottom());
    painter.setPen(innerDark);
    painter.drawLine(r.left() + 1, r.top() + 1, r.right() - 1, r.top() + 1);
    painter.drawLine(r.left() + 1, r.top() + 1, r.left() + 1, r.bottom() - 1);
}

}  // namespace tavisk::forms
