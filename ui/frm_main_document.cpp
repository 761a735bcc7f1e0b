// The document commands: open, save as, save over the current file.
// Placeholder: these come with the document files' own change; until then they do nothing.
#include "ui/frm_main.h"

namespace tavisk {

void FrmMain::OpenDocument() {}

void FrmMain::SaveDocumentAs() {}

void FrmMain::OverwriteDocument() {}

}  // namespace tavisk
