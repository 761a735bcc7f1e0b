// SPDX-License-Identifier: MIT
#include "ui/frm_menu.h"

#include "ui/forms/end_program.h"
#include "ui/forms/fonts.h"
#include "ui/forms/forms_registry.h"
#include "ui/frm_version.h"
#include "ui/mod_rgn_user_function_forms.h"

namespace tavisk {

frmMenu::frmMenu() : Form(QStringLiteral("frmMenu")) {
    setWindowTitle(QStringLiteral("Form1"));
    // The form is the menu's parent and the menu owns its actions, so deleting the form frees them
    // all.
    mpop = new QMenu(QStringLiteral("mpop"), this);
    mpop->setObjectName(QStringLiteral("mpop"));
    mpop->setFont(forms::DefaultFormFont());
    mver = mpop->addAction(QStringLiteral("バージョン情報"));
    sep001 = mpop->addSeparator();
    mend = mpop->addAction(QStringLiteral("終了"));
    connect(mver, &QAction::triggered, this, &frmMenu::mverClick);
    connect(mend, &QAction::triggered, this, &frmMenu::mendClick);
}

frmMenu& frmMenu::Loaded() {
    // The name must stay the one the constructor gives to Form, or the lookup misses the loaded
    // form and another is made.
    if (auto* loaded = qobject_cast<frmMenu*>(forms::FindOpenForm(QStringLiteral("frmMenu"))))
        return *loaded;
    return *new frmMenu;  // unloading the form deletes it
}

// ShowModal runs its own event loop, so this returns only after the dialog is hidden.
void frmMenu::mverClick() {
    (new frm_Version)->ShowModal(forms::FindOpenForm(QStringLiteral("FrmMain")));
}

void frmMenu::mendClick() {
    // Unloading can delete this object, so no member may be used after it.
    Unload();
    forms::EndProgram();
}

void frmMenu::QueryUnload() {
    mod_RGN_UserFunction::UnloadOtherForms(QStringLiteral("frmMenu"));
    forms::EndProgram();
}

}  // namespace tavisk
