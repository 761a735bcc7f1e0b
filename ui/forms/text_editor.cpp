// SPDX-License-Identifier: MIT
#include "ui/forms/text_editor.h"

#include "ui/forms/text_words.h"

namespace tavisk::forms {

namespace {

// LF alone as CR LF, for text in the line break convention of this platform's programs.
QString WithCrLfBreaks(const QString& text) {
    QString out;
    // Room for one more unit per LF: "a\nb" has 3 units and reserves 4. An LF that already has its
    // CR would get another, so the text must come without CR.
    out.reserve(text.size() + text.count(u'\n'));
    for (QChar c : text) {
        if (c == u'\n') out += u'\r';
        out += c;
    }
    return out;
}

}  // namespace

void TextEditor::SetText(const QString& text) {
    model_.SetText(text);
    Reset();
}

void TextEditor::SetLines(const QString& base, JoinedLines&& lines) {
    model_.SetLines(base, std::move(lines));
    Reset();
}

void TextEditor::SetLinesInOrder(std::vector<std::uint32_t>&& numbers, bool lastHasBreak) {
    model_.SetLinesInOrder(std::move(numbers), lastHasBreak);
    Reset();
}

void TextEditor::Restore(const TextSnapshot& snapshot) {
    model_.Restore(snapshot);
    Reset();
}

// The common end of the four calls that put in a whole new text, run once the model holds it. The
// undo steps go because their positions count units of the old text, and the signal comes last so
// that its receivers read the caret and the anchor already reset.
void TextEditor::Reset() {
    undo_.Clear();
    caret_ = anchor_ = 0;
    keptColumn_ = -1;
    ++revision_;
    emit TextReset();
}

void TextEditor::SetLineBreak(LineBreak lineBreak) {
    model_.SetLineBreak(lineBreak);
    // A CR LF that was two characters may now be one break, with the caret inside it.
    anchor_ = Placed(anchor_);
    // In "a\r\nb" position 2 is a place under LF breaks, the end of the line "a\r", but it lies
    // inside the break under CR LF and goes back to 1.
    caret_ = Placed(caret_);
    keptColumn_ = -1;
    ++revision_;
    emit LayoutChanged();
}

void TextEditor::SetCellRule(CellRule rule) {
    model_.SetCellRule(rule);
    // The kept column was counted in cells of the old rule. The caret and the anchor count units
    // and need no new placing.
    keptColumn_ = -1;
    ++revision_;
    emit LayoutChanged();
}

QString TextEditor::LineHeadBeforeSelection() const {
    const qsizetype start = SelectionStart();
    // The head is read anew only when the revision or the selection's start differs from those it
    // was read at; the first call reads, as headPosition_ starts at -1. A change of the text that
    // left out ++revision_ could give an old head here.
    if (headRevision_ != revision_ || headPosition_ != start) {
        head_ = model_.Mid(model_.LineStart(model_.LineOf(start)), start);
        headRevision_ = revision_;
        headPosition_ = start;
    }
    return head_;
}

// Places.

qsizetype TextEditor::Placed(qsizetype position) const {
    position = std::clamp<qsizetype>(position, 0, model_.Length());
    if (model_.InsideBreak(position)) return position - 1;
    if (position > 0 && position < model_.Length() && IsLowSurrogate(model_.At(position)) &&
        IsHighSurrogate(model_.At(position - 1)))
        return position - 1;
    return position;
}

qsizetype TextEditor::NextPlace(qsizetype position) const {
    if (position >= model_.Length()) return position;
    const qsizetype line = model_.LineOf(position);
    // A line's end goes straight to the next line's start, over both units of a CR LF: in "a\r\nb"
    // from 1 to 3. The last line ends where the text does, which the first check has returned, so
    // line + 1 exists.
    if (position == model_.LineEnd(line)) return model_.LineStart(line + 1);
    qsizetype next = position + 1;
    if (next < model_.Length() && IsHighSurrogate(model_.At(position)) &&
        IsLowSurrogate(model_.At(next)))
        ++next;
    return next;
}

qsizetype TextEditor::PreviousPlace(qsizetype position) const {
    if (position <= 0) return 0;
    const qsizetype line = model_.LineOf(position);
    if (position == model_.LineStart(line)) return model_.LineEnd(line - 1);
    return Placed(position - 1);
}

qsizetype TextEditor::PreviousWordPlace(qsizetype position) const {
    const qsizetype lineStart = model_.LineStart(model_.LineOf(position));
    return position == lineStart ? PreviousPlace(position) : WordStartBefore(model_, position);
}

qsizetype TextEditor::NextWordPlace(qsizetype position) const {
    const qsizetype lineEnd = model_.LineEnd(model_.LineOf(position));
    return position == lineEnd ? NextPlace(position) : WordStartAfter(model_, position);
}

// Moving.

void TextEditor::Place(qsizetype anchor, qsizetype caret) {
    anchor_ = Placed(anchor);
    caret_ = Placed(caret);
    keptColumn_ = -1;
    // Text typed after a move is not to join the typing before it. Apply sets the caret without
    // this call, so typing does not end its own step.
    undo_.BreakTyping();
    emit CaretMoved();
}

void TextEditor::Select(qsizetype anchor, qsizetype caret) { Place(anchor, caret); }

void TextEditor::MoveTo(qsizetype position, bool extend) { MoveCaret(position, extend); }

void TextEditor::MoveCaret(qsizetype position, bool extend) {
    Place(extend ? anchor_ : position, position);
}

void TextEditor::SelectWordAt(qsizetype position) {
    position = Placed(position);
    const bool pastEnd = position == model_.LineEnd(model_.LineOf(position));
    const WordSpan word = pastEnd ? WordEndingAt(model_, position) : WordAround(model_, position);
    Place(word.start, word.end);
}

void TextEditor::MoveVertically(qsizetype lines, bool extend) {
    const qsizetype line = model_.LineOf(caret_);
    // A run of Up and Down aims at the column of its first move: from column 20 through a line of
    // 5 cells, the caret comes back to 20 on a longer line.
    const std::int64_t column = keptColumn_ >= 0 ? keptColumn_ : model_.ColumnOf(caret_);
    const qsizetype target = std::clamp<qsizetype>(line + lines, 0, model_.LineCount() - 1);
    if (target == line) {
        // On the first or the last line the caret goes to its start or its end, and the next
        // Up or Down starts from there.
        MoveCaret(lines < 0 ? model_.LineStart(line) : model_.LineEnd(line), extend);
        return;
    }
    MoveCaret(model_.PositionAtColumn(target, column), extend);
    // Set after MoveCaret, because Place has just put it to -1.
    keptColumn_ = column;
}

void TextEditor::Perform(EditAction action, bool extend) {
    const qsizetype line = model_.LineOf(caret_);
    switch (action) {
        case EditAction::Left:
            // Without Shift, Left and Right close a selection at its edge and go no further: with
            // 3 to 7 selected, Left gives 3 and Right 7.
            MoveCaret(!extend && HasSelection() ? SelectionStart() : PreviousPlace(caret_), extend);
            break;
        case EditAction::Right:
            MoveCaret(!extend && HasSelection() ? SelectionEnd() : NextPlace(caret_), extend);
            break;
        case EditAction::WordLeft:
            MoveCaret(PreviousWordPlace(caret_), extend);
            break;
        case EditAction::WordRight:
            MoveCaret(NextWordPlace(caret_), extend);
            break;
        case EditAction::Up:
            MoveVertically(-1, extend);
            break;
        case EditAction::Down:
            MoveVertically(1, extend);
            break;
        case EditAction::PageUp:
            MoveVertically(-pageLines_, extend);
            break;
        case EditAction::PageDown:
            MoveVertically(pageLines_, extend);
            break;
        case EditAction::LineStart:
            MoveCaret(model_.LineStart(line), extend);
            break;
        case EditAction::LineEnd:
            MoveCaret(model_.LineEnd(line), extend);
            break;
        case EditAction::TextStart:
            MoveCaret(0, extend);
            break;
        case EditAction::TextEnd:
            MoveCaret(model_.Length(), extend);
            break;
        case EditAction::DeleteBack:
            DeleteTowards(PreviousPlace(caret_));
            break;
        case EditAction::DeleteForward:
            DeleteTowards(NextPlace(caret_));
            break;
        case EditAction::DeleteWordBack:
            DeleteTowards(PreviousWordPlace(caret_));
            break;
        case EditAction::DeleteWordForward:
            DeleteTowards(NextWordPlace(caret_));
            break;
        case EditAction::InsertBreak:
            ReplaceSelection(
                QString::fromStdU16String(std::u16string(LineBreakText(model_.Break()))),
                EditKind::Other);
            break;
        case EditAction::InsertTab:
            ReplaceSelection(QStringLiteral("\t"), EditKind::Typing);
            break;
        case EditAction::Undo:
            Undo();
            break;
        case EditAction::Redo:
            Redo();
            break;
        case EditAction::SelectAll:
            Place(0, model_.Length());
            break;
    }
}

// Editing.

void TextEditor::DeleteTowards(qsizetype place) {
    // With a selection the place counts for nothing. Without one it may lie on either side of the
    // caret, hence min and max; Backspace at the text's start gives the empty range 0 to 0, which
    // ReplaceRange drops.
    if (HasSelection())
        DeleteSelection();
    else
        ReplaceRange(std::min(place, caret_), std::max(place, caret_), QString(), EditKind::Other);
}

void TextEditor::Type(const QString& text) { ReplaceSelection(text, EditKind::Typing); }

void TextEditor::Paste(QString text, qsizetype at) {
    if (model_.Break() == LineBreak::CrLf && !text.contains(u'\r') && model_.Length() != 0)
        text = WithCrLfBreaks(text);
    // Closing the selection at the drop's place makes the replace below a plain insert, and text
    // selected elsewhere stays.
    if (at >= 0) Place(at, at);
    ReplaceSelection(text, EditKind::Other);
}

void TextEditor::Compose(qsizetype from, qsizetype to, const QString& text) {
    ReplaceRange(from, to, text, EditKind::Typing);
}

void TextEditor::ReplaceSelection(const QString& text, EditKind kind) {
    ReplaceRange(SelectionStart(), SelectionEnd(), text, kind);
}

void TextEditor::ReplaceRange(qsizetype from, qsizetype to, const QString& text, EditKind kind) {
    if (from == to && text.isEmpty()) return;
    // Taken before Apply moves both, so that an undo can put the old selection back.
    const qsizetype anchorBefore = anchor_;
    const qsizetype caretBefore = caret_;
    const qsizetype after = from + text.size();
    const QString removed = Apply(from, to, text, after, after);
    undo_.Record({from, removed, text, anchorBefore, caretBefore}, kind == EditKind::Typing);
    emit TextEdited(from, removed, text);
}

QString TextEditor::Apply(qsizetype from, qsizetype to, const QString& text, qsizetype anchorAfter,
                          qsizetype caretAfter) {
    QString removed = model_.Replace(from, to, text);
    // Placed must see the new text: a CR typed before a lone LF in a CR LF document makes a break,
    // and the caret, due between the two, goes back in front of it.
    anchor_ = Placed(anchorAfter);
    caret_ = Placed(caretAfter);
    keptColumn_ = -1;
    ++revision_;
    return removed;
}

void TextEditor::Undo() {
    if (!undo_.CanUndo()) return;
    const TextEdit edit = undo_.Undo();
    // Takes the inserted units out and puts the removed ones back: where "horse" replaced "cat" at
    // 10, units 10 to 15 become "cat" again. ReplaceRange is passed by, as it would record the
    // undo as a new edit.
    const QString removed = Apply(edit.position, edit.position + edit.inserted.size(), edit.removed,
                                  edit.anchorBefore, edit.caretBefore);
    emit TextEdited(edit.position, removed, edit.removed);
}

void TextEditor::Redo() {
    if (!undo_.CanRedo()) return;
    const TextEdit edit = undo_.Redo();
    // Caret and anchor end together behind the text put in again, as after the first edit: 5 units
    // at 10 leave both at 15.
    const qsizetype after = edit.position + edit.inserted.size();
    const QString removed =
        Apply(edit.position, edit.position + edit.removed.size(), edit.inserted, after, after);
    emit TextEdited(edit.position, removed, edit.inserted);
}

}  // namespace tavisk::forms
