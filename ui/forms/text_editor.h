// SPDX-License-Identifier: MIT
#pragma once
// The text box's editor: the text, the caret and the selection, the undo steps and every rule
// of moving and editing, without any widget. The text view (text_view.h) draws the editor's
// text, takes the keyboard, the mouse and input methods, and tells the editor what to do;
// tests drive the editor itself.
//
// Positions count UTF-16 units of the document text; the caret and the anchor never stand
// inside a line break or a surrogate pair. Up and Down keep the column the caret stood in when
// the first of them was pressed; any other move or edit takes the caret's own column again.
#include <QObject>
#include <QString>
#include <algorithm>
#include <cstdint>

#include "ui/forms/text_model.h"
#include "ui/forms/text_undo.h"

namespace tavisk::forms {

// What a key asks of the editor. Moves go with `extend` (Shift): the anchor stays put.
enum class EditAction {
    Left,       // one character, or to the selection's start
    Right,      // one character, or to the selection's end
    WordLeft,   // to the start of this or the previous word
    WordRight,  // to the start of the next word
    Up,         // a line, in the kept column
    Down,
    PageUp,  // the lines of a page, in the kept column
    PageDown,
    LineStart,
    LineEnd,
    TextStart,
    TextEnd,
    DeleteBack,     // the selection, or the character before the caret
    DeleteForward,  // the selection, or the character after it
    DeleteWordBack,
    DeleteWordForward,
    InsertBreak,  // the document's line break
    InsertTab,
    Undo,
    Redo,
    SelectAll,
};

class TextEditor : public QObject {
    Q_OBJECT
public:
    explicit TextEditor(QObject* parent = nullptr) : QObject(parent) {}

    // A new text: the caret at its start, nothing selected, nothing to undo.
    void SetText(const QString& text);
    void SetLines(const QString& base, JoinedLines&& lines);  // as TextModel::SetLines
    void SetLinesInOrder(std::vector<std::uint32_t>&& numbers, bool lastHasBreak);  // the same
    void Restore(const TextSnapshot& snapshot);
    void SetLineBreak(LineBreak lineBreak);
    void SetCellRule(CellRule rule);
    const TextModel& Model() const { return model_; }

    qsizetype Caret() const { return caret_; }
    qsizetype Anchor() const { return anchor_; }
    qsizetype SelectionStart() const { return std::min(caret_, anchor_); }
    qsizetype SelectionEnd() const { return std::max(caret_, anchor_); }
    bool HasSelection() const { return caret_ != anchor_; }
    QString SelectedText() const { return model_.Mid(SelectionStart(), SelectionEnd()); }
    // The text of the selection start's line before it; kept until the text or caret change.
    QString LineHeadBeforeSelection() const;

    // Places both where a caret may stand (the nearest place before).
    void Select(qsizetype anchor, qsizetype caret);
    // The caret to a place, the anchor with it unless `extend`: a click or a drag.
    void MoveTo(qsizetype position, bool extend);
    // The word of the character that starts at the position; at a line's end the word that
    // ends the line, as a double click past it selects.
    void SelectWordAt(qsizetype position);

    // How many lines PageUp and PageDown move (the lines in sight).
    void SetPageLines(qsizetype lines) { pageLines_ = std::max<qsizetype>(lines, 1); }
    void Perform(EditAction action, bool extend = false);

    // Typed text in place of the selection; typing that follows on is one undo step.
    void Type(const QString& text);
    // Text from the clipboard or a drop, at `at` (or in place of the selection when -1). Text
    // with no CR ends its lines with LF alone, as other programs here put it: in a CR LF
    // document it takes CR LF, unless the box is empty, where it tells the document's break.
    void Paste(QString text, qsizetype at = -1);
    void DeleteSelection() { ReplaceSelection(QString(), EditKind::Other); }
    // An input method's commit: any units, even half a line break; one step with typing.
    void Compose(qsizetype from, qsizetype to, const QString& text);

    bool CanUndo() const { return undo_.CanUndo(); }
    bool CanRedo() const { return undo_.CanRedo(); }

    // The places a caret may stand before and after a position, over a break or pair whole.
    qsizetype Placed(qsizetype position) const;  // the nearest place at or before it
    qsizetype NextPlace(qsizetype position) const;
    qsizetype PreviousPlace(qsizetype position) const;

signals:
    // The units from `from` were replaced; the caret and the anchor already stand after it.
    void TextEdited(qsizetype from, const QString& removed, const QString& inserted);
    void TextReset();      // a whole new text (SetText, SetLines, SetLinesInOrder, Restore)
    void LayoutChanged();  // the break or the cell rule: the same text in other lines or cells
    void CaretMoved();     // the caret or the anchor moved without an edit

private:
    enum class EditKind { Other, Typing };

    void Reset();
    void Place(qsizetype anchor, qsizetype caret);  // forgets the kept column
    void MoveCaret(qsizetype position, bool extend);
    void MoveVertically(qsizetype lines, bool extend);
    void DeleteTowards(qsizetype place);  // the selection, or the units up to `place`
    void ReplaceSelection(const QString& text, EditKind kind);
    void ReplaceRange(qsizetype from, qsizetype to, const QString& text, EditKind kind);
    // Puts the text in, the caret and anchor where given; the units it took out.
    QString Apply(qsizetype from, qsizetype to, const QString& text, qsizetype anchorAfter,
                  qsizetype caretAfter);
    void Undo();
    void Redo();
    qsizetype PreviousWordPlace(qsizetype position) const;
    qsizetype NextWordPlace(qsizetype position) const;

    TextModel model_;
    UndoStack undo_;
    qsizetype caret_ = 0;
    qsizetype anchor_ = 0;
    std::int64_t keptColumn_ = -1;  // the column Up and Down keep, -1 when none
    qsizetype pageLines_ = 1;
    std::uint64_t revision_ = 0;  // every change of the text or its lines
    mutable std::uint64_t headRevision_ = ~std::uint64_t{0};
    mutable qsizetype headPosition_ = -1;
    mutable QString head_;
};

}  // namespace tavisk::forms
