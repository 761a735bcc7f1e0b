// SPDX-License-Identifier: MIT
#include "ui/forms/forms_registry.h"

#include "ui/forms/form.h"

namespace tavisk::forms {

namespace {

// Keeps the open forms in one static list, made on first use. It holds plain pointers and owns no
// form, so a form must leave it before it is destroyed.
QList<Form*>& Registry() {
    static QList<Form*> forms;
    return forms;
}

}  // namespace

QList<Form*> OpenForms() { return Registry(); }

Form* FindOpenForm(const QString& name) {
    for (Form* form : Registry())
        if (form->Name() == name) return form;
    return nullptr;
}

void RegisterForm(Form* form) {
    if (!Registry().contains(form)) Registry().append(form);
}

// Removing a form that is not listed does nothing, so Unload and the destructor can both call
// this.
void UnregisterForm(Form* form) { Registry().removeAll(form); }

}  // namespace tavisk::forms
