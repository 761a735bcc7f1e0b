// SPDX-License-Identifier: MIT
#pragma once
// The one way into FrmMain's controls and state for tests and benchmarks: the window keeps them
// private and names this class its friend. The state reads as it stands; the calls are the
// window's own handlers, run as its events would run them.
#include <QTimer>
#include <array>
#include <cstdint>

#include "core/document_form.h"
#include "ui/frm_main.h"

namespace tavisk {

// Passes a test's reads and calls straight through to one window and keeps nothing itself but a
// pointer to it. Accessors hand out the window's own control pointers, or references to and copies
// of its state at that moment; the handler calls act on the window itself, so a test calls one and
// then reads the state again. The methods are const because they leave the pointer alone, not
// because the window stays as it was.
class FrmMainProbe {
public:
    // The window is borrowed: it must outlive the probe and the references taken through it.
    explicit FrmMainProbe(FrmMain& window) : window_(&window) {}

    // Controls.
    const std::array<forms::PictureBox*, ButtonCount>& PicButton() const {
        // A reference to the window's own array, so later changes to it show through without
        // asking again.
        return window_->PicButton;
    }
    const std::array<forms::PictureBox*, ButtonCount>& PicButton_off() const {
        return window_->PicButton_off;
    }
    const std::array<forms::PictureBox*, ButtonCount>& PicButton_on() const {
        return window_->PicButton_on;
    }
    const std::array<forms::PictureBox*, ButtonCount>& PicButton_en() const {
        return window_->PicButton_en;
    }
    forms::Label* Label1() const { return window_->Label1; }
    forms::Label* Label2() const { return window_->Label2; }
    forms::Label* Label3() const { return window_->Label3; }
    forms::ComboBox* Combo1() const { return window_->Combo1; }
    forms::ComboBox* Combo2() const { return window_->Combo2; }
    forms::PictureBox* Picture1() const { return window_->Picture1; }
    forms::PictureBox* Picture2() const { return window_->Picture2; }
    forms::PictureBox* Picture3() const { return window_->Picture3; }
    forms::TextBox* Text1() const { return window_->Text1; }
    QTimer* Timer1() const { return window_->Timer1; }

    // State.
    bool ButtonPressed(int index) const { return window_->ButtonPressed[index]; }
    // `index` goes to the window's array as it is, so it must name an existing button.
    float ButtonArmed(int index) const { return window_->ButtonArmed[index]; }
    // The two texts are copied, so a test can keep them and compare them after a further step.
    std::array<QString, 2> HistoryText() const {
        return {window_->HistoryText[0].Text(), window_->HistoryText[1].Text()};
    }
    bool MarkerDragging() const { return window_->MarkerDragging; }
    std::int32_t MarkerLeft() const { return window_->MarkerLeft; }
    std::int32_t MarkerTop() const { return window_->MarkerTop; }
    std::int32_t HScrollPos() const { return window_->HScrollPos; }
    // A reference, which changes with the window: copy the string to compare before and after.
    const QString& LastPickedSearch() const { return window_->LastPickedSearch; }
    const QString& CurrentFileName() const { return window_->CurrentFileName; }
    const DocumentForm& CurrentDocumentForm() const { return window_->CurrentDocumentForm; }
    MatchMode SelectedMatchMode() const { return window_->SelectedMatchMode(); }

    // Handlers.
    void Timer1Timer() const { window_->Timer1Timer(); }
    void RunCommand(ToolbarButton index) const { window_->RunCommand(index); }
    void SetButtonEnabled(ToolbarButton index, bool enabled) const {
        window_->SetButtonEnabled(index, enabled);
    }
    void ShowPrevious() const { window_->ShowPrevious(); }
    void InitMarker() const { window_->InitMarker(); }
    void DrawRuler() const { window_->DrawRuler(); }
    void OverwriteDocument() const { window_->OverwriteDocument(); }
    void SetDocumentForm(const DocumentForm& form) const { window_->SetDocumentForm(form); }

private:
    FrmMain* window_;
};

}  // namespace tavisk
