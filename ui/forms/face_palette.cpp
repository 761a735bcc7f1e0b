// SPDX-License-Identifier: MIT
#include "ui/forms/face_palette.h"

#include "ui/forms/system_colors.h"

namespace tavisk::forms {

// Copies the given palette and overwrites the roles listed here with fixed colours and the button
// face. Calling setColor without a group writes the active, inactive and disabled groups alike, so
// the order of the calls matters where a role is set twice.
QPalette FacePalette(const QPalette& desktop) {
    const QColor black(0, 0, 0), white(255, 255, 255), grey(128, 128, 128);
    QPalette palette = desktop;
    palette.setColor(QPalette::Window, ButtonFaceColor());
    palette.setColor(QPalette::Button, ButtonFaceColor());
    palette.setColor(QPalette::WindowText, black);
    palette.setColor(QPalette::ButtonText, black);
    palette.setColor(QPalette::Base, white);
    palette.setColor(QPalette::AlternateBase, ButtonFaceColor());
    palette.setColor(QPalette::Text, black);
    palette.setColor(QPalette::BrightText, white);
    palette.setColor(QPalette::PlaceholderText, grey);
    // The 3D edges of the sunken borders and raised buttons, lightest to darkest.
    palette.setColor(QPalette::Light, white);
    palette.setColor(QPalette::Midlight, QColor(227, 227, 227));
    palette.setColor(QPalette::Mid, QColor(160, 160, 160));
    palette.setColor(QPalette::Dark, grey);
    palette.setColor(QPalette::Shadow, QColor(64, 64, 64));
    palette.setColor(QPalette::Highlight, QColor(10, 36, 106));
    palette.setColor(QPalette::HighlightedText, white);
    palette.setColor(QPalette::Link, QColor(0, 0, 238));
    palette.setColor(QPalette::LinkVisited, QColor(85, 26, 139));
    // Has to follow the black set above, which would otherwise overwrite the disabled group too.
    // WindowText, for one, ends up black when active or inactive and grey when disabled.
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text})
        palette.setColor(QPalette::Disabled, role, grey);
    return palette;
}

}  // namespace tavisk::forms
