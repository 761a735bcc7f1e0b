// SPDX-License-Identifier: MIT
#pragma once
// frmMenu: a form that is never shown; it only carries the popup menu mpop of the main window.
#include <QMenu>

#include "ui/forms/form.h"

namespace tavisk {

class frmMenu : public forms::Form {
    Q_OBJECT
public:
    frmMenu();

    // The form that carries the menu, created hidden on its first use.
    static frmMenu& Loaded();

    QMenu* mpop = nullptr;
    QAction* mver = nullptr;    // "バージョン情報"
    QAction* sep001 = nullptr;  // the separator
    QAction* mend = nullptr;    // "終了"

    void mverClick();
    void mendClick();

protected:
    void QueryUnload() override;
};

}  // namespace tavisk
