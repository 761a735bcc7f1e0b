// SPDX-License-Identifier: MIT
#include "ui/mod_rgn_proc_forms.h"

#include <QPointer>

#include "ui/forms/form.h"
#include "ui/forms/forms_registry.h"

namespace tavisk::mod_RGN_Proc {

void UnloadFormsExcept(const QString& name) {
    // The forms open when the call starts. A close-request handler may unload others of them
    // meanwhile; a form already closing ignores the further request.
    QList<QPointer<forms::Form>> open;
    for (forms::Form* form : forms::OpenForms()) open.append(form);
    for (const QPointer<forms::Form>& form : open)
        if (form && form->Name() != name) form->Unload();  // QString compares exactly
}

}  // namespace tavisk::mod_RGN_Proc
