// SPDX-License-Identifier: MIT
#pragma once
// The message boxes of the document commands, modal to `owner`.
#include <QString>

class QWidget;

namespace tavisk {

void ShowFailureMessage(QWidget* owner, const QString& text);

// A notice that asks nothing, such as what of an opened file a save would not give back.
void ShowNotice(QWidget* owner, const QString& text);

// What to do with a document whose encoding cannot hold all of its characters.
enum class LossySaveChoice {
    SaveAsItIs,  // in its encoding, those characters written as "?" or look-alikes
    SaveAsUtf8,  // as UTF-8, which holds every character, under the same name
    Cancel,
};

// Asks that question: "このまま保存" (the default), "UTF-8 で保存" where `utf8Offered`, or
// "キャンセル" (also Esc and the close box).
LossySaveChoice AskLossySave(QWidget* owner, const QString& question, bool utf8Offered);

}  // namespace tavisk
