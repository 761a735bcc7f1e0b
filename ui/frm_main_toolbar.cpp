// SPDX-License-Identifier: MIT
// The toolbar: nine picture buttons that press, follow the pointer and run their command
// when released over the button.
#include <QTimer>
#include <functional>
#include <new>

#include "io/message_box.h"
#include "ui/forms/wait_cursor.h"
#include "ui/frm_main.h"

namespace tavisk {

void FrmMain::InitToolbar() {
    for (int i = 0; i < ButtonCount; ++i) {
        ButtonArmed[i] = 0;
        PicButton[i]->SetPicture(PicButton_off[i]->Picture());
        PicButton_off[i]->hide();
        PicButton_on[i]->hide();
    }
    for (int i = SaveButton; i <= NextButton; ++i) {  // the buttons with a disabled image
        PicButton[i]->SetPicture(PicButton_en[i]->Picture());
        PicButton_en[i]->hide();
        PicButton[i]->setEnabled(false);
    }
}

// Every mouse button and shift state acts alike. From the press to the release the button
// holds the pointer (Qt's implicit grab), so moves report places outside it too.
void FrmMain::PicButtonMouseDown(ToolbarButton index, int, int, float, float) {
    ButtonArmed[index] = 1;
    PicButton[index]->SetPicture(PicButton_on[index]->Picture());
    ButtonPressed[index] = true;
}

void FrmMain::PicButtonMouseMove(ToolbarButton index, int, int, float x, float y) {
    if (!ButtonPressed[index]) return;
    const float w = forms::TwipsWidth(*PicButton[index]);
    const float h = forms::TwipsHeight(*PicButton[index]);
    const bool inside = 0 <= x && x <= w && 0 <= y && y <= h;  // both ends count as inside
    ButtonArmed[index] = inside ? 1 : 0;
    PicButton[index]->SetPicture(inside ? PicButton_on[index]->Picture()
                                        : PicButton_off[index]->Picture());
}

void FrmMain::PicButtonMouseUp(ToolbarButton index, int, int, float, float) {
    if (ButtonArmed[index] == 1) {
        ButtonArmed[index] = 0;
        PicButton[index]->SetPicture(PicButton_off[index]->Picture());
        RunCommand(index);
    }
    ButtonPressed[index] = false;
    Text1->SetFocus();
}

void FrmMain::RunCommand(ToolbarButton index) {
    EndCommandWhenMemoryRunsOut([this, index] { RunCommandSteps(index); });
}

// Memory that runs out during a command ends the command, not the program. A command writes
// Text1 only at its end, with the whole result in hand: until then the document is as it was.
void FrmMain::EndCommandWhenMemoryRunsOut(const std::function<void()>& command) {
    try {
        command();
    } catch (const std::bad_alloc&) {
        Table = {};
        TableText.reset();
        OrderOfLines.reset();
        FilteredLines.reset();
        ShowFailureMessage(this,
                           QStringLiteral("メモリが足りないため、この操作を行えませんでした。"));
    }
}

void FrmMain::RunCommandSteps(ToolbarButton index) {
    switch (index) {
        case OpenButton:
            TakeSnapshot();
            OpenDocument();
            return EnableOverwriteWhenNamed();
        case SaveAsButton:
            return SaveDocumentAs();
        case SaveButton:
            return OverwriteDocument();
        default:
            break;
    }
    // The history and line commands work on the whole document: a large one takes a while.
    const forms::WaitCursor wait;
    switch (index) {
        case PreviousButton:
            return ShowPrevious();
        case NextButton:
            return ShowNext();
        case SortAscendingButton:
            TakeSnapshot();
            RunLineCommand(LineCommand::SortAscending);
            return JoinLineTable();
        case SortDescendingButton:
            TakeSnapshot();
            RunLineCommand(LineCommand::SortDescending);
            return JoinLineTable();
        case ExtractButton:
            TakeSnapshot();
            AddSearchHistory();
            RunLineCommand(LineCommand::ExtractMatches);
            return JoinLineTable();
        case DeleteButton:
            TakeSnapshot();
            AddSearchHistory();
            RunLineCommand(LineCommand::DeleteMatches);
            return JoinLineTable();
        default:
            return;
    }
}

void FrmMain::EnableOverwriteWhenNamed() {
    if (!CurrentFileName.isEmpty()) SetButtonEnabled(SaveButton, true);
}

void FrmMain::SetButtonEnabled(ToolbarButton index, bool enabled) {
    PicButton[index]->SetPicture(enabled ? PicButton_off[index]->Picture()
                                         : PicButton_en[index]->Picture());
    PicButton[index]->setEnabled(enabled);
}

}  // namespace tavisk
