// SPDX-License-Identifier: MIT
#pragma once
// The forms that are open, in the order in which they were opened.
#include <QList>
#include <QString>

namespace tavisk::forms {

class Form;

QList<Form*> OpenForms();
Form* FindOpenForm(const QString& name);  // the first open form of that name, or null

// Kept up to date by Form itself.
void RegisterForm(Form* form);
void UnregisterForm(Form* form);

}  // namespace tavisk::forms
