// SPDX-License-Identifier: MIT
#include "ui/forms/text_view.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QFontMetrics>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QStyleHints>
#include <algorithm>

#include "ui/forms/fonts.h"
#include "ui/forms/sunken_border.h"
#include "ui/forms/text_view_accessible.h"

namespace tavisk::forms {

namespace {

// LF alone as CR LF, for text in the line break convention of this platform's programs.
QString WithCrLfBreaks(const QString& text) {
    QString out;
    out.reserve(text.size() + text.count(u'\n'));
    for (QChar c : text) {
        if (c == u'\n') out += u'\r';
        out += c;
    }
    return out;
}

}  // namespace

TextView::TextView(QWidget* parent) : QAbstractScrollArea(parent) {
    InstallTextViewAccessibility();
    setFont(FixedPitchFont());
    rawFont_ = QRawFont::fromFont(font());
    const QFontMetrics metrics(font());
    lineHeight_ = std::max(metrics.height(), 1);
    ascent_ = metrics.ascent();
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The 2-pixel sunken border puts the first text cell 2 pixels inside the left edge, right
    // under the ruler's first tick.
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(SunkenBorderWidth);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled);
    viewport()->setCursor(Qt::IBeamCursor);
    viewport()->setAcceptDrops(true);
    viewport()->setAutoFillBackground(false);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    verticalScrollBar()->setSingleStep(1);
    horizontalScrollBar()->setSingleStep(2 * CellPixels);
    UpdateScrollBars();
}

void TextView::SetText(const QString& text) {
    model_.SetText(text);
    TextSet();
}

void TextView::SetLines(const QString& base, JoinedLines&& lines) {
    model_.SetLines(base, std::move(lines));
    TextSet();
}

void TextView::Restore(const TextSnapshot& snapshot) {
    model_.Restore(snapshot);
    TextSet();
}

void TextView::TextSet() {
    undo_.Clear();
    caret_ = anchor_ = 0;
    wantedColumn_ = -1;
    horizontalScrollBar()->setValue(0);
    verticalScrollBar()->setValue(0);
    TextChanged();
}

void TextView::SetLineBreak(LineBreak lineBreak) {
    model_.SetLineBreak(lineBreak);
    Select(anchor_, caret_);
    UpdateScrollBars();
    ++revision_;
    viewport()->update();
}

void TextView::SetCellRule(CellRule rule) {
    model_.SetCellRule(rule);
    UpdateScrollBars();
    ++revision_;
    viewport()->update();
}

void TextView::Select(qsizetype anchor, qsizetype caret) {
    anchor_ = Placed(anchor);
    caret_ = Placed(caret);
    wantedColumn_ = -1;
    undo_.BreakTyping();
    CaretMoved();
}

QString TextView::LineHeadBeforeSelection() const {
    const qsizetype start = SelectionStart();
    if (headRevision_ != revision_ || headPosition_ != start) {
        head_ = model_.Mid(model_.LineStart(model_.LineOf(start)), start);
        headRevision_ = revision_;
        headPosition_ = start;
    }
    return head_;
}

// Editing.

void TextView::ReplaceSelection(const QString& text, EditKind kind) {
    ReplaceRange(SelectionStart(), SelectionEnd(), text, kind);
}

void TextView::ReplaceRange(qsizetype from, qsizetype to, const QString& text, EditKind kind) {
    if (from == to && text.isEmpty()) return;
    undo_.Record({from, model_.Mid(from, to), text, anchor_, caret_}, kind == EditKind::Typing);
    Apply(from, to, text, from + text.size());
}

void TextView::Apply(qsizetype from, qsizetype to, const QString& text, qsizetype caretAfter) {
    const QString removed = model_.Replace(from, to, text);
    if (QAccessible::isActive()) {
        QAccessibleTextUpdateEvent update(this, static_cast<int>(from), removed, text);
        QAccessible::updateAccessibility(&update);
    }
    caret_ = anchor_ = Placed(caretAfter);
    wantedColumn_ = -1;
    TextChanged();
    EnsureCaretVisible();
}

void TextView::TextChanged() {
    ++revision_;
    UpdateScrollBars();
    CaretMoved();
    emit Changed();
}

void TextView::Copy() const {
    if (caret_ == anchor_) return;
    auto* data = new QMimeData;
    data->setText(SelectedText());
    QGuiApplication::clipboard()->setMimeData(data);
}

void TextView::Cut() {
    if (caret_ == anchor_) return;
    Copy();
    ReplaceSelection(QString());
}

void TextView::Paste() {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (data) InsertFromMimeData(data, -1);
}

void TextView::InsertFromMimeData(const QMimeData* data, qsizetype at) {
    if (!data->hasText()) return;
    QString text = data->text();
    // Text from the clipboard of other programs here ends its lines with LF alone; a text
    // without any CR is taken in that sense. A text with CRs is taken exactly, and so is any
    // text put into an empty box: it tells the document's line break, as a file does.
    if (model_.Break() == LineBreak::CrLf && !text.contains(u'\r') && model_.Length() != 0) {
        text = WithCrLfBreaks(text);
    }
    if (at >= 0) Select(at, at);
    ReplaceSelection(text);
}

void TextView::SelectAll() {
    anchor_ = 0;
    caret_ = model_.Length();
    undo_.BreakTyping();
    CaretMoved();
}

void TextView::DeleteSelection() { ReplaceSelection(QString()); }

void TextView::Undo() {
    if (!undo_.CanUndo()) return;
    const TextEdit& edit = undo_.Undo();
    const qsizetype anchor = edit.anchorBefore;
    const qsizetype caret = edit.caretBefore;
    Apply(edit.position, edit.position + edit.inserted.size(), edit.removed, caret);
    anchor_ = Placed(anchor);
    CaretMoved();
}

void TextView::Redo() {
    if (!undo_.CanRedo()) return;
    const TextEdit& edit = undo_.Redo();
    Apply(edit.position, edit.position + edit.removed.size(), edit.inserted,
          edit.position + edit.inserted.size());
}

// Caret and scrolling.

qsizetype TextView::Placed(qsizetype position) const {
    position = std::clamp<qsizetype>(position, 0, model_.Length());
    if (model_.InsideBreak(position)) return position - 1;
    if (position > 0 && position < model_.Length() && IsLowSurrogate(model_.At(position)) &&
        IsHighSurrogate(model_.At(position - 1)))
        return position - 1;
    return position;
}

qsizetype TextView::NextPlace(qsizetype position) const {
    if (position >= model_.Length()) return position;
    const qsizetype line = model_.LineOf(position);
    if (position == model_.LineEnd(line)) return model_.LineStart(line + 1);
    qsizetype next = position + 1;
    if (next < model_.Length() && IsHighSurrogate(model_.At(position)) &&
        IsLowSurrogate(model_.At(next)))
        ++next;
    return next;
}

qsizetype TextView::PreviousPlace(qsizetype position) const {
    if (position <= 0) return 0;
    const qsizetype line = model_.LineOf(position);
    if (position == model_.LineStart(line)) return model_.LineEnd(line - 1);
    return Placed(position - 1);
}

void TextView::MoveCaret(qsizetype position, bool extend) {
    caret_ = Placed(position);
    if (!extend) anchor_ = caret_;
    undo_.BreakTyping();
    CaretMoved();
    EnsureCaretVisible();
}

void TextView::CaretMoved() {
    RestartBlink();
    viewport()->update();
    if (QAccessible::isActive()) {
        QAccessibleTextCursorEvent moved(this, static_cast<int>(caret_));
        QAccessible::updateAccessibility(&moved);
    }
    if (hasFocus())
        QGuiApplication::inputMethod()->update(Qt::ImCursorRectangle | Qt::ImCursorPosition |
                                               Qt::ImSurroundingText | Qt::ImAnchorPosition);
}

void TextView::RestartBlink() {
    caretShown_ = true;
    const int flash = QGuiApplication::styleHints()->cursorFlashTime();
    if (hasFocus() && flash > 0)
        blink_.start(flash / 2, this);
    else
        blink_.stop();
}

void TextView::timerEvent(QTimerEvent* event) {
    if (event->timerId() == blink_.timerId()) {
        caretShown_ = !caretShown_;
        viewport()->update(CaretRectangle().translated(-viewport()->pos()));
    } else if (event->timerId() == autoScroll_.timerId()) {
        AutoScroll();
    } else {
        QAbstractScrollArea::timerEvent(event);
    }
}

void TextView::focusInEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusInEvent(event);
    RestartBlink();
    viewport()->update();
}

void TextView::focusOutEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusOutEvent(event);
    blink_.stop();
    viewport()->update();
}

int TextView::FirstLine() const { return verticalScrollBar()->value(); }

int TextView::VisibleLines() const { return std::max(viewport()->height() / lineHeight_, 1); }

int TextView::LineTop(qsizetype line) const {
    return static_cast<int>((line - FirstLine()) * lineHeight_);
}

int TextView::XOf(qsizetype position) const {
    return ViewPixels(model_.ColumnOf(position) * CellPixels - horizontalScrollBar()->value());
}

QRect TextView::CaretRectangle() const {
    const qsizetype line = model_.LineOf(caret_);
    const QRect inViewport(XOf(caret_), LineTop(line), 1, lineHeight_);
    return inViewport.translated(viewport()->pos());
}

void TextView::EnsureCaretVisible() {
    const qsizetype line = model_.LineOf(caret_);
    QScrollBar* vertical = verticalScrollBar();
    if (line < vertical->value())
        vertical->setValue(static_cast<int>(line));
    else if (line >= vertical->value() + VisibleLines())
        vertical->setValue(static_cast<int>(line) - VisibleLines() + 1);
    QScrollBar* horizontal = horizontalScrollBar();
    const std::int64_t x = model_.ColumnOf(caret_) * CellPixels;
    const std::int64_t scroll = horizontal->value();
    const int width = viewport()->width();
    std::int64_t wanted = scroll;
    if (x < scroll)
        wanted = x - width / 4;
    else if (x >= scroll + width - 1)
        wanted = x - width + width / 4;
    // The bar reaches an int's range of pixels; a caret beyond it leaves the view at its end.
    horizontal->setValue(
        static_cast<int>(std::clamp<std::int64_t>(wanted, 0, horizontal->maximum())));
}

void TextView::UpdateScrollBars() {
    const qsizetype lines = model_.LineCount();
    QScrollBar* vertical = verticalScrollBar();
    vertical->setRange(0, static_cast<int>(std::max<qsizetype>(lines - VisibleLines(), 0)));
    vertical->setPageStep(VisibleLines());
    QScrollBar* horizontal = horizontalScrollBar();
    const std::int64_t width = model_.MaxCells() * CellPixels + 1;  // the caret at the end
    horizontal->setRange(0, static_cast<int>(std::clamp<std::int64_t>(
                                width - viewport()->width(), 0, std::numeric_limits<int>::max())));
    horizontal->setPageStep(std::max(viewport()->width(), 1));
}

void TextView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    UpdateScrollBars();
}

void TextView::scrollContentsBy(int, int) { viewport()->update(); }

std::int64_t TextView::ContentX(const QPoint& point) const {
    return std::int64_t{point.x()} + horizontalScrollBar()->value();
}

qsizetype TextView::CharacterAt(const QPoint& point) const {
    const int row =
        point.y() >= 0 ? point.y() / lineHeight_ : -((-point.y() + lineHeight_ - 1) / lineHeight_);
    const qsizetype line =
        std::clamp<qsizetype>(FirstLine() + qsizetype{row}, 0, model_.LineCount() - 1);
    const std::int64_t x = std::max(ContentX(point), std::int64_t{0});
    return std::min(model_.PositionAtColumn(line, x / CellPixels), model_.LineEnd(line));
}

qsizetype TextView::PositionAt(const QPoint& point) const {
    const qsizetype position = CharacterAt(point);
    const qsizetype line = model_.LineOf(position);
    if (position >= model_.LineEnd(line)) return position;
    const std::int64_t x = std::max(ContentX(point), std::int64_t{0});
    // In the right half of its character the point stands for the place after it.
    const std::int64_t left = model_.ColumnOf(position) * CellPixels;
    const qsizetype next = NextPlace(position);
    const std::int64_t right =
        next > model_.LineEnd(line) ? left + CellPixels : model_.ColumnOf(next) * CellPixels;
    return 2 * x >= left + right ? std::min(next, model_.LineEnd(line)) : position;
}

bool TextView::event(QEvent* event) {
    // The keys of editing belong to the text box before any shortcut of the window.
    if (event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (IsEditingKey(key)) {
            event->accept();
            return true;
        }
    }
    // Tab is text here, not a move of the focus.
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Tab && !(key->modifiers() & ~Qt::KeypadModifier)) {
            keyPressEvent(key);
            return true;
        }
    }
    const bool handled = QAbstractScrollArea::event(event);
    if (event->type() == QEvent::Paint) {  // the frame, in the look of the picture boxes
        QPainter painter(this);
        DrawSunkenBorder(painter, rect());
    }
    return handled;
}

}  // namespace tavisk::forms
