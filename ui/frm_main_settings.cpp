// The window's position in the settings file.
// Placeholder: this comes with the settings file's own change; until then the window opens
// where the window system puts it and its position is not kept.
#include "ui/frm_main.h"

namespace tavisk {

void FrmMain::RestoreWindowPosition() {}

void FrmMain::StoreWindowPosition() {}

}  // namespace tavisk
