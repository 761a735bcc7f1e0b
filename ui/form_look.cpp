// SPDX-License-Identifier: MIT
#include "ui/form_look.h"

#include <QWidget>

#include "ui/forms/face_palette.h"
#include "ui/forms/fonts.h"
#include "ui/program_icon.h"

namespace tavisk {

// Dresses a form in the shared look; the palette is built from the form's current one, so roles
// FacePalette does not set keep their colours.
void SetFormLook(QWidget& form) {
    form.setWindowIcon(ProgramIcon());
    form.setFont(forms::DefaultFormFont());
    form.setPalette(forms::FacePalette(form.palette()));
}

}  // namespace tavisk
