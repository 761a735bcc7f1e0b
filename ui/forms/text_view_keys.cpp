// SPDX-License-Identifier: MIT
// The text view's keyboard: each key's command comes from the one table of text_keys.h; the
// view runs the clipboard's commands itself and hands the others to the editor.
#include <QKeyEvent>
#include <QScrollBar>

#include "ui/forms/text_view.h"

namespace tavisk::forms {

void TextView::keyPressEvent(QKeyEvent* event) {
    const std::optional<KeyCommand> command = KeyCommandOf(*event);
    if (!command) {
        event->ignore();
        return;
    }
    Run(*command, event->text());
    event->accept();
}

void TextView::Run(const KeyCommand& command, const QString& text) {
    switch (command.kind) {
        case KeyCommand::Copy:
            Copy();
            return;
        case KeyCommand::Cut:
            Cut();
            return;
        case KeyCommand::Paste:
            Paste();
            return;
        case KeyCommand::Type:
            editor_.Type(text);
            return;
        case KeyCommand::Edit:
            break;
    }
    const qsizetype lineBefore = Model().LineOf(editor_.Caret());
    editor_.Perform(command.action, command.extend);
    // A page's move scrolls the text by as many lines as the caret went, and any move brings
    // the caret into sight; selecting everything leaves the view where it is.
    if (command.action == EditAction::PageUp || command.action == EditAction::PageDown) {
        QScrollBar* vertical = verticalScrollBar();
        const qsizetype moved = Model().LineOf(editor_.Caret()) - lineBefore;
        vertical->setValue(vertical->value() + static_cast<int>(moved));
    }
    if (command.action != EditAction::SelectAll) EnsureCaretVisible();
}

}  // namespace tavisk::forms
