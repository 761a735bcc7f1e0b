// SPDX-License-Identifier: MIT
// The window's position in the settings file: restored while the window loads (centred when no
// position is stored), stored when it closes. Positions are in twips.
#include <QGuiApplication>
#include <QScreen>
#include <algorithm>

#include "io/leading_number.h"
#include "io/mod_rgn_user_function.h"
#include "io/window_position.h"
#include "ui/frm_main.h"

namespace tavisk {
namespace {

using mod_RGN_UserFunction::GetIniValue;
using mod_RGN_UserFunction::SetIniValue;

// A stored position is applied as it stands, off the screen too; only a number too large for a
// window's coordinates (an edited or damaged file) is brought back within them.
float StoredPosition(const QString& text) {
    constexpr float farthest = 16777215.0f;
    return std::clamp(ReadLeadingNumber(text), -farthest, farthest);
}

}  // namespace

void FrmMain::RestoreWindowPosition() {
    const QString section = QStringLiteral("Data");
    if (!GetIniValue(section, QStringLiteral("XPOS1")).isEmpty()) {
        // "YPOS1" is read only here: missing or empty, it gives a top edge of 0.
        MoveTwips(StoredPosition(GetIniValue(section, QStringLiteral("XPOS1"))),
                  StoredPosition(GetIniValue(section, QStringLiteral("YPOS1"))));
        return;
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
