// SPDX-License-Identifier: MIT
// One step of history for Text1: the text before the last command that may replace it, and
// the text that "前" replaced. The buttons "前" and "次" are never both enabled.
#include "ui/frm_main.h"

namespace tavisk {

// The text that "前" replaced is let go once "次" can no longer bring it back.
void FrmMain::TakeSnapshot() {
    HistoryText[0] = Text1->Snapshot();
    HistoryText[1] = {};
    SetButtonEnabled(PreviousButton, true);
    SetButtonEnabled(NextButton, false);
}

void FrmMain::ShowPrevious() {
    HistoryText[1] = Text1->Snapshot();
    WriteText1(HistoryText[0]);  // its Change disables "次" a moment before it is enabled
    SetButtonEnabled(PreviousButton, false);
    SetButtonEnabled(NextButton, true);
}

void FrmMain::ShowNext() {
    WriteText1(HistoryText[1]);
    SetButtonEnabled(NextButton, false);
    SetButtonEnabled(PreviousButton, true);
}

// Any change of the text, typing included, leaves nothing for "次" to bring back.
void FrmMain::Text1Change() {
    SetButtonEnabled(NextButton, false);
    if (!WritingText1) HistoryText[1] = {};
    TakeLineBreakOfFirstText();
}

}  // namespace tavisk
