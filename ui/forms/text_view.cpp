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

// Keeps the widget in step with the TextEditor it owns. Commands and clipboard text go to the
// editor, and the editor's signals come back to adjust the scroll bars, restart the caret's blink,
// repaint, and inform accessibility and the input method. The vertical bar counts lines and the
// horizontal one pixels; the conversions between points and text positions read the bars directly,
// so no second copy of the scroll position exists. The constructor measures the font before
// UpdateScrollBars, which needs the line height.
TextView::TextView(QWidget* parent) : QAbstractScrollArea(parent) {
    InstallTextViewAccessibility();
    setFont(FixedPitchFont());
    rawFont_ = QRawFont::fromFont(font());
    const QFontMetrics metrics(font());
    // VisibleLines and CharacterAt divide by this height, so it must not be 0.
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
    // Qt does not clear the viewport before a paint event with this attribute, so painting has to
    // cover every pixel it is asked for.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    verticalScrollBar()->setSingleStep(1);
    horizontalScrollBar()->setSingleStep(2 * CellPixels);
    connect(&editor_, &TextEditor::TextReset, this, &TextView::TextReset);
    connect(&editor_, &TextEditor::TextEdited, this, &TextView::TextEdited);
    connect(&editor_, &TextEditor::LayoutChanged, this, &TextView::LayoutChanged);
    connect(&editor_, &TextEditor::CaretMoved, this, &TextView::CaretMoved);
    UpdateScrollBars();
}

// The view goes to the start of the new text wherever the caret is, so EnsureCaretVisible is not
// called here.
void TextView::TextReset() {
    horizontalScrollBar()->setValue(0);
    verticalScrollBar()->setValue(0);
    UpdateScrollBars();
    CaretMoved();
    emit Changed();
}

// The ranges are renewed before EnsureCaretVisible, because a scroll bar cuts a value down to its
// maximum: a caret on a line just added at the end could not be reached with the old range.
void TextView::TextEdited(qsizetype from, const QString& removed, const QString& inserted) {
    if (QAccessible::isActive()) {
        QAccessibleTextUpdateEvent update(this, static_cast<int>(from), removed, inserted);
        QAccessible::updateAccessibility(&update);
    }
    UpdateScrollBars();
    CaretMoved();
    emit Changed();
    EnsureCaretVisible();
}

// Emits no Changed and does not scroll to the caret; the view stays where it was unless the new
// ranges cut its scroll values down.
void TextView::LayoutChanged() {
    UpdateScrollBars();
    CaretMoved();
}

void TextView::Copy() const {
    if (!editor_.HasSelection()) return;
    // The clipboard takes ownership of this object, so it is not deleted here.
    auto* data = new QMimeData;
    data->setText(editor_.SelectedText());
    QGuiApplication::clipboard()->setMimeData(data);
}

void TextView::Cut() {
    if (!editor_.HasSelection()) return;
    Copy();
    editor_.DeleteSelection();
}

void TextView::Paste() {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (data) InsertFromMimeData(data, -1);
}

// Data with no text form is ignored. Paste passes -1 for `at`, which is no position in the text.
void TextView::InsertFromMimeData(const QMimeData* data, qsizetype at) {
    if (data->hasText()) editor_.Paste(data->text(), at);
}

void TextView::SelectAll() { editor_.Perform(EditAction::SelectAll); }

void TextView::DeleteSelection() { editor_.DeleteSelection(); }

void TextView::Undo() { editor_.Perform(EditAction::Undo); }

void TextView::Redo() { editor_.Perform(EditAction::Redo); }

// Caret and scrolling.

void TextView::CaretMoved() {
    RestartBlink();
    // The whole viewport is repainted, since a moved caret can change the selection over many
    // lines.
    viewport()->update();
    if (QAccessible::isActive()) {
        QAccessibleTextCursorEvent moved(this, static_cast<int>(editor_.Caret()));
        QAccessible::updateAccessibility(&moved);
    }
    if (hasFocus())
        QGuiApplication::inputMethod()->update(Qt::ImCursorRectangle | Qt::ImCursorPosition |
                                               Qt::ImSurroundingText | Qt::ImAnchorPosition);
}

// The flash time covers one full on and off cycle, so the timer runs at half of it: 1000 ms
// toggles the caret every 500 ms. Without focus, or with a flash time of 0 or less, the timer
// stops with caretShown_ left true.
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
        // CaretRectangle is in the view's coordinates and update() wants the viewport's, so the
        // viewport's offset is taken off again. Only the caret's one-pixel strip is repainted.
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

// A line cut off at the bottom does not count: 100 pixels at 12 a line give 8.
int TextView::VisibleLines() const { return std::max(viewport()->height() / lineHeight_, 1); }

int TextView::LineTop(qsizetype line) const {
    return static_cast<int>((line - FirstLine()) * lineHeight_);
}

// The subtraction is done in 64 bits and narrowed last. Column 20 with a scroll of 30 gives 120 -
// 30 = 90.
int TextView::XOf(qsizetype position) const {
    return ViewPixels(Model().ColumnOf(position) * CellPixels - horizontalScrollBar()->value());
}

QRect TextView::CaretRectangle() const {
    const qsizetype caret = editor_.Caret();
    const QRect inViewport(XOf(caret), LineTop(Model().LineOf(caret)), 1, lineHeight_);
    return inViewport.translated(viewport()->pos());
}

void TextView::EnsureCaretVisible() {
    const qsizetype caret = editor_.Caret();
    const qsizetype line = Model().LineOf(caret);
    QScrollBar* vertical = verticalScrollBar();
    if (line < vertical->value())
        vertical->setValue(static_cast<int>(line));
    else if (line >= vertical->value() + VisibleLines())
        vertical->setValue(static_cast<int>(line) - VisibleLines() + 1);
    QScrollBar* horizontal = horizontalScrollBar();
    const std::int64_t x = Model().ColumnOf(caret) * CellPixels;
    const std::int64_t scroll = horizontal->value();
    const int width = viewport()->width();
    // Sideways the view jumps so that the caret lands a quarter of the width inside the edge it
    // crossed, which spares a scroll at each typed character. With a width of 400 and no scroll, a
    // caret at 402 asks for 102 and then stands at 300.
    std::int64_t wanted = scroll;
    if (x < scroll)
        wanted = x - width / 4;
    else if (x >= scroll + width - 1)
        wanted = x - width + width / 4;
    // The bar reaches an int's range of pixels; a caret beyond it leaves the view at its end.
    horizontal->setValue(
        static_cast<int>(std::clamp<std::int64_t>(wanted, 0, horizontal->maximum())));
}

// Depends on both the text and the viewport's size, so it runs after a change of either. With 100
// lines and 8 visible the vertical maximum is 92, which puts the last line at the bottom.
void TextView::UpdateScrollBars() {
    const qsizetype lines = Model().LineCount();
    QScrollBar* vertical = verticalScrollBar();
    vertical->setRange(0, static_cast<int>(std::max<qsizetype>(lines - VisibleLines(), 0)));
    vertical->setPageStep(VisibleLines());
    QScrollBar* horizontal = horizontalScrollBar();
    const std::int64_t width = Model().MaxCells() * CellPixels + 1;  // the caret at the end
    horizontal->setRange(0, static_cast<int>(std::clamp<std::int64_t>(
                                width - viewport()->width(), 0, std::numeric_limits<int>::max())));
    horizontal->setPageStep(std::max(viewport()->width(), 1));
}

void TextView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    editor_.SetPageLines(VisibleLines());
    UpdateScrollBars();
}

// The distances are not needed: LineTop and XOf work from the bars' current values.
void TextView::scrollContentsBy(int, int) { viewport()->update(); }

std::int64_t TextView::ContentX(const QPoint& point) const {
    return std::int64_t{point.x()} + horizontalScrollBar()->value();
}

qsizetype TextView::CharacterAt(const QPoint& point) const {
    // Rows above the viewport round away from zero. At 12 pixels a line, y = -1 gives row -1,
    // where plain division would give 0, the first visible line.
    const int row =
        point.y() >= 0 ? point.y() / lineHeight_ : -((-point.y() + lineHeight_ - 1) / lineHeight_);
    // Points above the first line or below the last one count as on that line.
    const qsizetype line =
        std::clamp<qsizetype>(FirstLine() + qsizetype{row}, 0, Model().LineCount() - 1);
    const std::int64_t x = std::max(ContentX(point), std::int64_t{0});
    return std::min(Model().PositionAtColumn(line, x / CellPixels), Model().LineEnd(line));
}

qsizetype TextView::PositionAt(const QPoint& point) const {
    const qsizetype position = CharacterAt(point);
    const qsizetype line = Model().LineOf(position);
    if (position >= Model().LineEnd(line)) return position;
    const std::int64_t x = std::max(ContentX(point), std::int64_t{0});
    // In the right half of its character the point stands for the place after it.
    const std::int64_t left = Model().ColumnOf(position) * CellPixels;
    const qsizetype next = editor_.NextPlace(position);
    // A next place beyond the line's end belongs to another line, whose columns say nothing about
    // this one, so the character is taken as one cell wide.
    const std::int64_t right =
        next > Model().LineEnd(line) ? left + CellPixels : Model().ColumnOf(next) * CellPixels;
    // Doubling x avoids a rounded midpoint. For a character from 24 to 30, x = 26 gives 52 against
    // 54 and stays before it; x = 27 gives 54 and goes after it.
    return 2 * x >= left + right ? std::min(next, Model().LineEnd(line)) : position;
}

bool TextView::event(QEvent* event) {
    // The keys of editing belong to the text box before any shortcut of the window.
    if (event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (KeyCommandOf(*key)) {
            // Accepting the override makes Qt deliver the key as an ordinary key press instead of
            // triggering a shortcut.
            event->accept();
            return true;
        }
    }
    // Tab is text here, not a move of the focus.
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Tab && !(key->modifiers() & ~Qt::KeypadModifier)) {
            // Called directly, because the base class's event() would use Tab to move the focus.
            // Tab with a modifier such as Ctrl still goes to the base class.
            keyPressEvent(key);
            return true;
        }
    }
    // The base class paints its own frame first, so the border drawn afterwards stays on top.
    const bool handled = QAbstractScrollArea::event(event);
    if (event->type() == QEvent::Paint) {  // the frame, in the look of the picture boxes
        QPainter painter(this);
        DrawSunkenBorder(painter, rect());
    }
    return handled;
}

}  // namespace tavisk::forms
