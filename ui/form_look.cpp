#include "ui/form_look.h"

#include <QPalette>
#include <QWidget>

#include "ui/forms/fonts.h"
#include "ui/forms/system_colors.h"
#include "ui/program_icon.h"

namespace tavisk {

void SetFormLook(QWidget& form) {
    form.setWindowIcon(ProgramIcon());
    form.setFont(forms::DefaultFormFont());
    QPalette face = form.palette();
    face.setColor(QPalette::Window, forms::ButtonFaceColor());
    face.setColor(QPalette::Button, forms::ButtonFaceColor());
    form.setPalette(face);
}

}  // namespace tavisk
