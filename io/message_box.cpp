// SPDX-License-Identifier: MIT
#include "io/message_box.h"

#include <QMessageBox>

#include "io/dialog_seam.h"
#include "io/keyboard_back.h"

namespace tavisk {
namespace {

const QString kTitle = QStringLiteral("Tavisk");

}  // namespace

void ShowFailureMessage(QWidget* owner, const QString& text) {
    const KeyboardBack back(owner);
    if (const auto& answer = ReplacedDialogAnswers().failure) return answer(owner, text);
    QMessageBox::warning(owner, kTitle, text);
}

bool AskOkCancel(QWidget* owner, const QString& question) {
    const KeyboardBack back(owner);
    if (const auto& answer = ReplacedDialogAnswers().okCancel) return answer(owner, question);
    return QMessageBox::question(owner, kTitle, question, QMessageBox::Ok | QMessageBox::Cancel,
                                 QMessageBox::Ok) == QMessageBox::Ok;
}

}  // namespace tavisk
