// SPDX-License-Identifier: MIT
// The text view's mouse: pressing places the caret, dragging and Shift+click select (the view
// scrolls while the pointer is past an edge), a double click selects a word; the right button
// opens the edit menu. Drops of text insert it; drops of files are left to the window.
#include <QClipboard>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QScrollBar>

#include "ui/forms/text_view.h"

namespace tavisk::forms {

namespace {

constexpr int AutoScrollInterval = 50;  // ms

// Qt's own texts of a text box's edit menu, translated as Qt translates them.
QString EditMenuText(const char* text, QKeySequence::StandardKey key = QKeySequence::UnknownKey) {
    QString label = QCoreApplication::translate("QWidgetTextControl", text);
    const QKeySequence sequence(key);
    if (!sequence.isEmpty()) label += u'\t' + sequence.toString(QKeySequence::NativeText);
    return label;
}

bool HoldsFiles(const QMimeData* data) {
    if (!data->hasUrls()) return false;
    const QList<QUrl> urls = data->urls();
    return std::any_of(urls.begin(), urls.end(), [](const QUrl& url) { return url.isLocalFile(); });
}

}  // namespace

void TextView::mousePressEvent(QMouseEvent* event) {
    event->accept();  // a press on the text box stays with it
    if (event->button() != Qt::LeftButton) return;
    setFocus(Qt::MouseFocusReason);
    editor_.MoveTo(PositionAt(event->position().toPoint()), event->modifiers() & Qt::ShiftModifier);
    EnsureCaretVisible();
    dragging_ = true;
    dragPoint_ = event->position().toPoint();
}

void TextView::mouseMoveEvent(QMouseEvent* event) {
    event->accept();
    if (!dragging_ || !(event->buttons() & Qt::LeftButton)) return;
    dragPoint_ = event->position().toPoint();
    if (viewport()->rect().contains(dragPoint_))
        autoScroll_.stop();
    else if (!autoScroll_.isActive())
        autoScroll_.start(AutoScrollInterval, this);
    editor_.MoveTo(PositionAt(dragPoint_), true);
    EnsureCaretVisible();
}

void TextView::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
    if (event->button() != Qt::LeftButton) return;
    dragging_ = false;
    autoScroll_.stop();
}

void TextView::AutoScroll() {
    // Each step scrolls towards the pointer and selects up to where it points.
    QScrollBar* vertical = verticalScrollBar();
    QScrollBar* horizontal = horizontalScrollBar();
    const QRect area = viewport()->rect();
    if (dragPoint_.y() < area.top()) vertical->setValue(vertical->value() - 1);
    if (dragPoint_.y() > area.bottom()) vertical->setValue(vertical->value() + 1);
    if (dragPoint_.x() < area.left())
        horizontal->triggerAction(QAbstractSlider::SliderSingleStepSub);
    if (dragPoint_.x() > area.right())
        horizontal->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    const QPoint inside(std::clamp(dragPoint_.x(), area.left(), area.right()),
                        std::clamp(dragPoint_.y(), area.top(), area.bottom()));
    editor_.MoveTo(PositionAt(inside), true);
}

void TextView::mouseDoubleClickEvent(QMouseEvent* event) {
    event->accept();
    if (event->button() != Qt::LeftButton) return;
    // The word of the character under the pointer, also from the right half of its last one.
    editor_.SelectWordAt(CharacterAt(event->position().toPoint()));
    EnsureCaretVisible();
}

void TextView::contextMenuEvent(QContextMenuEvent* event) {
    QMenu menu(this);
    const bool selected = editor_.HasSelection();
    menu.addAction(EditMenuText("&Undo", QKeySequence::Undo), this, &TextView::Undo)
        ->setEnabled(editor_.CanUndo());
    menu.addAction(EditMenuText("&Redo", QKeySequence::Redo), this, &TextView::Redo)
        ->setEnabled(editor_.CanRedo());
    menu.addSeparator();
    menu.addAction(EditMenuText("Cu&t", QKeySequence::Cut), this, &TextView::Cut)
        ->setEnabled(selected);
    menu.addAction(EditMenuText("&Copy", QKeySequence::Copy), this, &TextView::Copy)
        ->setEnabled(selected);
    const QMimeData* clipboard = QGuiApplication::clipboard()->mimeData();
    menu.addAction(EditMenuText("&Paste", QKeySequence::Paste), this, &TextView::Paste)
        ->setEnabled(clipboard && clipboard->hasText());
    menu.addAction(EditMenuText("Delete"), this, &TextView::DeleteSelection)->setEnabled(selected);
    menu.addSeparator();
    menu.addAction(EditMenuText("Select All", QKeySequence::SelectAll), this, &TextView::SelectAll)
        ->setEnabled(Model().Length() > 0);
    // From the keyboard (the Menu key) the menu opens at the caret.
    const QPoint at = event->reason() == QContextMenuEvent::Keyboard
                          ? mapToGlobal(CaretRectangle().bottomLeft())
                          : event->globalPos();
    menu.exec(at);
}

void TextView::dragEnterEvent(QDragEnterEvent* event) {
    if (HoldsFiles(event->mimeData()) || !event->mimeData()->hasText()) {
        event->ignore();  // the window takes files
        return;
    }
    event->acceptProposedAction();
}

void TextView::dragMoveEvent(QDragMoveEvent* event) {
    if (HoldsFiles(event->mimeData()) || !event->mimeData()->hasText()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    editor_.MoveTo(PositionAt(event->position().toPoint()), false);
}

void TextView::dropEvent(QDropEvent* event) {
    if (HoldsFiles(event->mimeData()) || !event->mimeData()->hasText()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    InsertFromMimeData(event->mimeData(), PositionAt(event->position().toPoint()));
    setFocus(Qt::MouseFocusReason);
}

}  // namespace tavisk::forms
