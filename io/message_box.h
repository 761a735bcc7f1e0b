// SPDX-License-Identifier: MIT
#pragma once
// The message boxes of the document commands, modal to `owner`.
#include <QString>

class QWidget;

namespace tavisk {

void ShowFailureMessage(QWidget* owner, const QString& text);

// True when the user chose OK.
bool AskOkCancel(QWidget* owner, const QString& question);

}  // namespace tavisk
