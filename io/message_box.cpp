// SPDX-License-Identifier: MIT
#include "io/message_box.h"

#include <QMessageBox>
#include <QPushButton>

#include "io/dialog_seam.h"
#include "io/keyboard_back.h"

namespace tavisk {
namespace {

// Shows the modal boxes of the document commands. Each function first creates a KeyboardBack,
// whose destructor runs on every return, then looks for a replacement answer in
// ReplacedDialogAnswers() and opens a real box only when there is none.
const QString kTitle = QStringLiteral("Tavisk");

}  // namespace

void ShowFailureMessage(QWidget* owner, const QString& text) {
    const KeyboardBack back(owner);
    if (const auto& answer = ReplacedDialogAnswers().failure) return answer(owner, text);
    QMessageBox::warning(owner, kTitle, text);
}

void ShowNotice(QWidget* owner, const QString& text) {
    const KeyboardBack back(owner);
    if (const auto& answer = ReplacedDialogAnswers().notice) return answer(owner, text);
    QMessageBox::information(owner, kTitle, text);
}

LossySaveChoice AskLossySave(QWidget* owner, const QString& question, bool utf8Offered) {
    const KeyboardBack back(owner);
    if (const auto& answer = ReplacedDialogAnswers().lossySave)
        return answer(owner, question, utf8Offered);
    QMessageBox box(QMessageBox::Question, kTitle, question, QMessageBox::NoButton, owner);
    QPushButton* asItIs = box.addButton(QStringLiteral("このまま保存"), QMessageBox::AcceptRole);
    QPushButton* asUtf8 =
        utf8Offered ? box.addButton(QStringLiteral("UTF-8 で保存"), QMessageBox::AcceptRole)
                    : nullptr;
    box.addButton(QMessageBox::Cancel);
    box.setDefaultButton(asItIs);
    box.setEscapeButton(QMessageBox::Cancel);
    box.exec();
    // Both save buttons have AcceptRole, so the button pointer tells them apart, not the role;
    // anything but these two counts as Cancel.
    if (box.clickedButton() == asItIs) return LossySaveChoice::SaveAsItIs;
    // asUtf8 is null when UTF-8 was not offered; without the first test, a null clickedButton()
    // would equal it.
    if (asUtf8 && box.clickedButton() == asUtf8) return LossySaveChoice::SaveAsUtf8;
    return LossySaveChoice::Cancel;
}

}  // namespace tavisk
