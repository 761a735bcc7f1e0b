// SPDX-License-Identifier: MIT
#include "ui/forms/text_box.h"

#include <QScrollBar>

#include "ui/forms/text_view.h"
#include "ui/forms/twips.h"

namespace tavisk::forms {

// Puts a narrow interface over a TextView: the text is read from the view's Model, while changes
// to text, selection, line break and cell rule go through its Editor. The view's Changed signal is
// passed on as Change, the one signal users of the box connect to. The view is handed the parent
// widget rather than the box, and the box deletes it in its destructor.
TextBox::TextBox(QWidget* parent) : QObject(parent), view_(new TextView(parent)) {
    connect(view_, &TextView::Changed, this, &TextBox::Change);
}

// `view_` is a QPointer and turns null when the view is destroyed elsewhere, such as by a parent
// widget; the delete then does nothing instead of freeing it twice.
TextBox::~TextBox() { delete view_; }

QWidget* TextBox::Widget() const { return view_; }

void TextBox::SetFocus() { view_->setFocus(); }

QString TextBox::Text() const { return view_->Model().Text(); }

std::optional<LinesOfTextBefore> TextBox::LinesBefore(LineBreak lineBreak) const {
    return view_->Model().LinesBefore(lineBreak);
}

std::optional<LinesInText> TextBox::LinesWhereTheyLie(LineBreak lineBreak, qint64 firstLine,
                                                      qint64 lineCount) const {
    return view_->Model().LinesWhereTheyLie(lineBreak, firstLine, lineCount);
}

bool TextBox::IsEmpty() const { return view_->Model().Length() == 0; }

void TextBox::SetText(const QString& text) { view_->Editor().SetText(text); }

void TextBox::SetTextFromLines(const QString& base, JoinedLines&& lines) {
    // `lines` has a name and so counts as an lvalue here; without std::move it would not bind as
    // an rvalue. The caller's lines are given up by this call.
    view_->Editor().SetLines(base, std::move(lines));
}

void TextBox::SetTextFromLinesInOrder(std::vector<std::uint32_t>&& lineNumbers, bool lastHasBreak) {
    view_->Editor().SetLinesInOrder(std::move(lineNumbers), lastHasBreak);
}

TextSnapshot TextBox::Snapshot() const { return view_->Model().Snapshot(); }

void TextBox::Restore(const TextSnapshot& snapshot) { view_->Editor().Restore(snapshot); }

qint64 TextBox::SelStart() const { return view_->Editor().SelectionStart(); }

void TextBox::SetSelStart(qint64 start) {
    // An empty selection, both ends at `start`, is the caret. It is set before the view scrolls,
    // which goes by where the caret is.
    view_->Editor().Select(start, start);
    view_->EnsureCaretVisible();
}

int TextBox::SelStartLine() const {
    // The cast narrows the line number, so it holds only within the range of an int.
    return static_cast<int>(view_->Model().LineOf(view_->Editor().SelectionStart()));
}

QString TextBox::SelStartLineHead() const { return view_->Editor().LineHeadBeforeSelection(); }

int TextBox::HScrollPos() const { return view_->horizontalScrollBar()->value(); }

LineBreak TextBox::Break() const { return view_->Model().Break(); }

void TextBox::SetLineBreak(LineBreak lineBreak) { view_->Editor().SetLineBreak(lineBreak); }

void TextBox::SetCellRule(CellRule rule) { view_->Editor().SetCellRule(rule); }

// These overloads hand the box's widget to the QWidget versions in twips.h. They dereference
// Widget(), so they may be called only while the view exists.
float TwipsLeft(const TextBox& box) { return TwipsLeft(*box.Widget()); }
float TwipsTop(const TextBox& box) { return TwipsTop(*box.Widget()); }
float TwipsWidth(const TextBox& box) { return TwipsWidth(*box.Widget()); }
float TwipsHeight(const TextBox& box) { return TwipsHeight(*box.Widget()); }
void MoveTwips(TextBox& box, double left, double top) { MoveTwips(*box.Widget(), left, top); }
void ResizeTwips(TextBox& box, double width, double height) {
    ResizeTwips(*box.Widget(), width, height);
}
void SetTwipsGeometry(TextBox& box, double left, double top, double width, double height) {
    SetTwipsGeometry(*box.Widget(), left, top, width, height);
}

}  // namespace tavisk::forms
