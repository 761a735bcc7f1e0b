// The popup menu on the window's free surface, and the closing of the other forms.
// Placeholder: these come with the popup menu's own change.
#include "ui/frm_main.h"

namespace tavisk {

void FrmMain::FormMouseDown(int, int, float, float) {}

void FrmMain::UnloadOtherForms(const QString&) {}

}  // namespace tavisk
