// SPDX-License-Identifier: MIT
// The popup menu on the window's free surface.
#include <QCursor>

#include "ui/forms/mouse_codes.h"
#include "ui/frm_main.h"
#include "ui/frm_menu.h"

namespace tavisk {

void FrmMain::FormMouseDown(int button, int, float, float) {
    if (button != forms::RightButton) return;
    frmMenu::Loaded().mpop->exec(QCursor::pos());
}

}  // namespace tavisk
