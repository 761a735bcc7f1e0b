// The caret indicator Label3 and the horizontal scroll position.
// Placeholder: this comes with the caret indicator's own change.
#include "ui/frm_main.h"

namespace tavisk {

void FrmMain::UpdateCaretPosition() {}

}  // namespace tavisk
