// SPDX-License-Identifier: MIT
// The text view's keyboard: the standard editing shortcuts, moving the caret (Shift extends
// the selection), and typing.
#include <QKeyEvent>
#include <QScrollBar>

#include "ui/forms/text_view.h"
#include "ui/forms/text_words.h"

namespace tavisk::forms {

namespace {

bool IsTypedText(const QString& text) {
    if (text.isEmpty()) return false;
    for (QChar c : text)
        if (c.category() == QChar::Other_Control) return false;
    return true;
}

}  // namespace

bool TextView::IsEditingKey(QKeyEvent* event) {
    static const QKeySequence::StandardKey editing[] = {
        QKeySequence::Undo, QKeySequence::Redo,  QKeySequence::Copy,
        QKeySequence::Cut,  QKeySequence::Paste, QKeySequence::SelectAll};
    for (QKeySequence::StandardKey key : editing)
        if (event == key) return true;
    if (event->key() == Qt::Key_Y && event->modifiers() == Qt::ControlModifier) return true;
    const Qt::KeyboardModifiers modifiers =
        event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
    return (modifiers == Qt::NoModifier && IsTypedText(event->text())) ||
           ((modifiers & ~Qt::ControlModifier) == Qt::NoModifier &&
            (event->key() == Qt::Key_Left || event->key() == Qt::Key_Right ||
             event->key() == Qt::Key_Up || event->key() == Qt::Key_Down ||
             event->key() == Qt::Key_Home || event->key() == Qt::Key_End ||
             event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete));
}

void TextView::keyPressEvent(QKeyEvent* event) {
    if (HandleShortcut(event) || HandleNavigation(event) || HandleEditing(event)) {
        event->accept();
        return;
    }
    event->ignore();
}

bool TextView::HandleShortcut(QKeyEvent* event) {
    const bool redoKey = event->key() == Qt::Key_Y && event->modifiers() == Qt::ControlModifier;
    if (event == QKeySequence::Undo) {
        Undo();
    } else if (event == QKeySequence::Redo || redoKey) {
        Redo();
    } else if (event == QKeySequence::Copy) {
        Copy();
    } else if (event == QKeySequence::Cut) {
        Cut();
    } else if (event == QKeySequence::Paste) {
        Paste();
    } else if (event == QKeySequence::SelectAll) {
        SelectAll();
    } else {
        return false;
    }
    return true;
}

bool TextView::HandleNavigation(QKeyEvent* event) {
    const bool extend = event->modifiers() & Qt::ShiftModifier;
    const bool control = event->modifiers() & Qt::ControlModifier;
    const qsizetype line = model_.LineOf(caret_);
    switch (event->key()) {
        case Qt::Key_Left:
            if (control)
                MoveCaret(PreviousWordPlace(caret_), extend);
            else if (!extend && caret_ != anchor_)
                MoveCaret(SelectionStart(), false);
            else
                MoveCaret(PreviousPlace(caret_), extend);
            return true;
        case Qt::Key_Right:
            if (control)
                MoveCaret(NextWordPlace(caret_), extend);
            else if (!extend && caret_ != anchor_)
                MoveCaret(SelectionEnd(), false);
            else
                MoveCaret(NextPlace(caret_), extend);
            return true;
        case Qt::Key_Up:
            MoveVertically(-1, extend);
            return true;
        case Qt::Key_Down:
            MoveVertically(1, extend);
            return true;
        case Qt::Key_PageUp:
            MoveVertically(-VisibleLines(), extend);
            return true;
        case Qt::Key_PageDown:
            MoveVertically(VisibleLines(), extend);
            return true;
        case Qt::Key_Home:
            MoveCaret(control ? 0 : model_.LineStart(line), extend);
            return true;
        case Qt::Key_End:
            MoveCaret(control ? model_.Length() : model_.LineEnd(line), extend);
            return true;
        default:
            return false;
    }
}

void TextView::MoveVertically(qsizetype lines, bool extend) {
    const qsizetype line = model_.LineOf(caret_);
    const std::int64_t column = wantedColumn_ >= 0 ? wantedColumn_ : model_.ColumnOf(caret_);
    const qsizetype target = std::clamp<qsizetype>(line + lines, 0, model_.LineCount() - 1);
    qsizetype position;
    if (target == line)
        position = lines < 0 ? model_.LineStart(line) : model_.LineEnd(line);
    else
        position = model_.PositionAtColumn(target, column);
    if (std::abs(lines) > 1) {
        QScrollBar* vertical = verticalScrollBar();
        vertical->setValue(vertical->value() + static_cast<int>(target - line));
    }
    MoveCaret(position, extend);
    wantedColumn_ = target == line ? -1 : column;
}

bool TextView::HandleEditing(QKeyEvent* event) {
    const bool control = event->modifiers() & Qt::ControlModifier;
    switch (event->key()) {
        case Qt::Key_Backspace:
            if (caret_ == anchor_)
                anchor_ = control ? PreviousWordPlace(caret_) : PreviousPlace(caret_);
            DeleteSelection();
            return true;
        case Qt::Key_Delete:
            if (event->modifiers() & Qt::ShiftModifier) {
                Cut();
                return true;
            }
            if (caret_ == anchor_) anchor_ = control ? NextWordPlace(caret_) : NextPlace(caret_);
            DeleteSelection();
            return true;
        case Qt::Key_Insert:
            if (event->modifiers() == Qt::ControlModifier) Copy();
            if (event->modifiers() == Qt::ShiftModifier) Paste();
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // With or without Shift, Enter puts in the document's line break.
            ReplaceSelection(
                QString::fromStdU16String(std::u16string(LineBreakText(model_.Break()))));
            return true;
        case Qt::Key_Tab:
            ReplaceSelection(QStringLiteral("\t"), EditKind::Typing);
            return true;
        default:
            break;
    }
    const bool commandKey = control || (event->modifiers() & Qt::MetaModifier);
    if (commandKey || !IsTypedText(event->text())) return false;
    ReplaceSelection(event->text(), EditKind::Typing);
    return true;
}

qsizetype TextView::PreviousWordPlace(qsizetype position) const {
    const qsizetype lineStart = model_.LineStart(model_.LineOf(position));
    return position == lineStart ? PreviousPlace(position) : WordStartBefore(model_, position);
}

qsizetype TextView::NextWordPlace(qsizetype position) const {
    const qsizetype lineEnd = model_.LineEnd(model_.LineOf(position));
    return position == lineEnd ? NextPlace(position) : WordStartAfter(model_, position);
}

}  // namespace tavisk::forms
