// SPDX-License-Identifier: MIT
// Input methods in the text view: the text being composed is shown at the caret, the
// committed text goes in like typing, and the input method learns where the caret stands so
// that its candidate window sits there.
#include <QInputMethodEvent>

#include "ui/forms/text_view.h"

namespace tavisk::forms {

void TextView::inputMethodEvent(QInputMethodEvent* event) {
    // An event that brings nothing new (an input method's notice on a focus change) leaves the
    // text alone; one that does takes the selection's place.
    const bool input = !event->commitString().isEmpty() || event->replacementLength() > 0 ||
                       event->preeditString() != preedit_;
    const TextModel& model = Model();
    qsizetype from = editor_.SelectionStart();
    qsizetype to = editor_.SelectionEnd();
    if (event->replacementLength() > 0) {
        // The input method takes back units around the caret before it commits, whatever
        // they are: half of a line break too.
        from =
            std::clamp<qsizetype>(editor_.Caret() + event->replacementStart(), 0, model.Length());
        to = std::clamp<qsizetype>(from + event->replacementLength(), from, model.Length());
    }
    if (input && (!event->commitString().isEmpty() || from != to))
        editor_.Compose(from, to, event->commitString());
    preedit_ = event->preeditString();
    preeditCursor_ = static_cast<int>(preedit_.size());
    for (const QInputMethodEvent::Attribute& attribute : event->attributes())
        if (attribute.type == QInputMethodEvent::Cursor) preeditCursor_ = attribute.start;
    EnsureCaretVisible();
    viewport()->update();
    event->accept();
}

QVariant TextView::inputMethodQuery(Qt::InputMethodQuery query) const {
    const TextModel& model = Model();
    const qsizetype caret = editor_.Caret();
    const qsizetype line = model.LineOf(caret);
    const qsizetype lineStart = model.LineStart(line);
    switch (query) {
        case Qt::ImEnabled:
            return true;
        case Qt::ImCursorRectangle:
            return CaretRectangle();
        case Qt::ImAnchorRectangle:
            return CaretRectangle();
        case Qt::ImFont:
            return font();
        case Qt::ImCursorPosition:
            return static_cast<int>(caret - lineStart);
        case Qt::ImAnchorPosition:
            return static_cast<int>(std::clamp(editor_.Anchor(), lineStart, model.LineEnd(line)) -
                                    lineStart);
        case Qt::ImSurroundingText:
            return model.Mid(lineStart, model.LineEnd(line));
        case Qt::ImCurrentSelection:
            return editor_.SelectedText();
        case Qt::ImHints:
            return static_cast<int>(Qt::ImhMultiLine);
        default:
            return QAbstractScrollArea::inputMethodQuery(query);
    }
}

}  // namespace tavisk::forms
