// SPDX-License-Identifier: MIT
// The window's position in the settings file: restored while the window loads (centred when no
// position is stored, or when the stored one would put the title bar off every screen), stored
// when it closes. Positions are in twips.
#include <QGuiApplication>
#include <QScreen>
#include <QStyle>
#include <algorithm>

#include "io/leading_number.h"
#include "io/mod_rgn_user_function.h"
#include "io/window_position.h"
#include "ui/frm_main.h"

namespace tavisk {
namespace {

using mod_RGN_UserFunction::GetIniValue;
using mod_RGN_UserFunction::SetIniValue;

// A stored position is applied as it stands when the window's title area is on a screen; only a
// number too large for a window's coordinates (an edited or damaged file) is brought back
// within them first.
float StoredPosition(const QString& text) {
    constexpr float farthest = 16777215.0f;
    return std::clamp(ReadLeadingNumber(text), -farthest, farthest);
}

QList<QRect> ScreenAreas() {
    QList<QRect> areas;
    for (const QScreen* screen : QGuiApplication::screens())
        areas.append(screen->availableGeometry());
    return areas;
}

}  // namespace

// The strip across the top of the window's outer box where its title bar stands, were its
// outer corner at (left, top) twips. Before the window is first shown the frame is not known:
// the title bar is taken to be as tall as the style draws one.
QRect FrmMain::TitleAreaAt(float left, float top) const {
    const int frameTop = geometry().top() - frameGeometry().top();
    const int height = frameTop > 0 ? frameTop : style()->pixelMetric(QStyle::PM_TitleBarHeight);
    return QRect(forms::TwipsToPixelsX(left), forms::TwipsToPixelsY(top), frameGeometry().width(),
                 std::max(height, 1));
}

void FrmMain::RestoreWindowPosition() {
    const QString section = QStringLiteral("Data");
    if (!GetIniValue(section, QStringLiteral("XPOS1")).isEmpty()) {
        // "YPOS1" is read only here: missing or empty, it gives a top edge of 0.
        const float left = StoredPosition(GetIniValue(section, QStringLiteral("XPOS1")));
        const float top = StoredPosition(GetIniValue(section, QStringLiteral("YPOS1")));
        if (TitleAreaOnAScreen(TitleAreaAt(left, top), ScreenAreas())) {
            MoveTwips(left, top);
            return;
        }
        // Saved at another scale or on a monitor that is gone: centred, as with no position.
    }
    const QSize screen = QGuiApplication::primaryScreen()->size();
    MoveOuterBoxTwips(
        CentredPosition(screen.width() * forms::TwipsPerPixelX(), OuterWidthTwips()),
        CentredPosition(screen.height() * forms::TwipsPerPixelY(), OuterHeightTwips()));
}

void FrmMain::StoreWindowPosition() {
    const QString section = QStringLiteral("Data");
    SetIniValue(section, QStringLiteral("XPOS1"), PositionText(LeftTwips()));
    SetIniValue(section, QStringLiteral("YPOS1"), PositionText(TopTwips()));
}

}  // namespace tavisk
