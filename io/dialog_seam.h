// SPDX-License-Identifier: MIT
#pragma once
// The one place where tests answer the program's modal dialogs (the two file dialogs and the
// message boxes of the document commands) instead of a user.
#include <QString>
#include <functional>

#include "io/message_box.h"

class QWidget;

namespace tavisk {

struct DialogAnswers {
    std::function<QString(QWidget* owner, const QString& filter, const QString& initialFolder)>
        openFile;
    std::function<QString(QWidget* owner, const QString& filter, const QString& initialFolder,
                          const QString& initialFileName)>
        saveFile;
    std::function<void(QWidget* owner, const QString& text)> failure;
    std::function<void(QWidget* owner, const QString& text)> notice;
    std::function<LossySaveChoice(QWidget* owner, const QString& question, bool utf8Offered)>
        lossySave;
};

// While an object of this class lives, the answers it was given stand in for the real dialogs;
// a dialog whose answer is left empty is shown as usual.
class ReplacedDialogs {
public:
    explicit ReplacedDialogs(DialogAnswers answers);
    ~ReplacedDialogs();
    ReplacedDialogs(const ReplacedDialogs&) = delete;
    ReplacedDialogs& operator=(const ReplacedDialogs&) = delete;

private:
    DialogAnswers previous_;
};

// The answers in force; every one is empty unless a ReplacedDialogs object lives.
const DialogAnswers& ReplacedDialogAnswers();

}  // namespace tavisk
