// The column ruler, the marker and its guide line.
// Placeholder: these come with the ruler's own change; until then the marker stays at its
// design place and the strip is not drawn.
#include "ui/frm_main.h"

namespace tavisk {

void FrmMain::InitMarker() {}

void FrmMain::DrawRuler() {}

void FrmMain::Picture2MouseDown(int, int, float, float) {}

void FrmMain::Picture2MouseMove(int, int, float, float) {}

void FrmMain::Picture2MouseUp(int, int, float, float) {}

}  // namespace tavisk
