// SPDX-License-Identifier: MIT
// The keyboard: a shortcut for every toolbar command, keys that move the column marker, and the
// popup menu on the Menu key or Shift+F10.
//
// Shift+Tab from the text box (or Tab from the mode box) gives the marker the focus; there the
// arrow keys move it and the Menu key opens the popup menu. A click never focuses it.
//
// A command's shortcut runs what a press and a release of its button run, the focus going to
// Text1 at the end; while the button is disabled it does nothing, as the button takes no
// press then. The text box's own editing keys (Ctrl+Z and Ctrl+Y among them) stay its own.
#include <QApplication>
#include <QKeyEvent>
#include <QShortcut>
#include <algorithm>
#include <limits>

#include "ui/forms/mouse_codes.h"
#include "ui/frm_main.h"
#include "ui/frm_menu.h"

namespace tavisk {
namespace {

// The desktop's key for a standard action, or `usual` where the desktop names none (Qt's
// generic desktop has no key for "save as").
QList<QKeySequence> StandardKeys(QKeySequence::StandardKey action, QKeySequence usual) {
    const QList<QKeySequence> keys = QKeySequence::keyBindings(action);
    return keys.isEmpty() ? QList<QKeySequence>{usual} : keys;
}

// The keys of the buttons: the desktop's own keys for opening and saving, a browser's back and
// forward for the history, and F5 to F8 for the four line commands.
QList<QKeySequence> ButtonKeys(ToolbarButton index) {
    switch (index) {
        case OpenButton:
            return StandardKeys(QKeySequence::Open, QKeySequence(Qt::CTRL | Qt::Key_O));
        case SaveAsButton:
            return StandardKeys(QKeySequence::SaveAs,
                                QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
        case SaveButton:
            return StandardKeys(QKeySequence::Save, QKeySequence(Qt::CTRL | Qt::Key_S));
        case PreviousButton:
            return {QKeySequence(Qt::ALT | Qt::Key_Left)};
        case NextButton:
            return {QKeySequence(Qt::ALT | Qt::Key_Right)};
        default:
            return {QKeySequence(Qt::Key_F5 + (index - SortAscendingButton))};
    }
}

const QKeySequence MarkerLeftKey(Qt::CTRL | Qt::Key_BracketLeft);
const QKeySequence MarkerRightKey(Qt::CTRL | Qt::Key_BracketRight);
const QKeySequence MarkerToCaretKey(Qt::CTRL | Qt::Key_M);

// The largest column whose marker place, (column - 1) column pitches, still fits 32 bits.
std::int32_t LastColumn() {
    return std::numeric_limits<std::int32_t>::max() / forms::PixelsToTwipsX(6);
}

QShortcut* WindowShortcut(const QList<QKeySequence>& keys, QWidget* window) {
    auto* shortcut = new QShortcut(window);
    shortcut->setKeys(keys);
    shortcut->setContext(Qt::WindowShortcut);
    return shortcut;
}

// Whether the focus is in one of the controls with an edit menu of their own.
bool HasOwnEditMenu(const QWidget* focus, const QList<const QWidget*>& editors) {
    for (const QWidget* w = focus; w; w = w->parentWidget()) {
        if (editors.contains(w)) return true;
    }
    return false;
}

bool IsPopupMenuKey(const QKeyEvent& event) {
    const Qt::KeyboardModifiers modifiers = event.modifiers() & ~Qt::KeypadModifier;
    return (event.key() == Qt::Key_Menu && modifiers == Qt::NoModifier) ||
           (event.key() == Qt::Key_F10 && modifiers == Qt::ShiftModifier);
}

}  // namespace

void FrmMain::CreateShortcuts() {
    for (const ToolbarButton i : EveryToolbarButton) {
        const QList<QKeySequence> keys = ButtonKeys(i);
        connect(WindowShortcut(keys, this), &QShortcut::activated, this,
                [this, i] { PressButtonFromKeyboard(i); });
        PicButton[i]->setToolTip(PicButton[i]->toolTip() + QStringLiteral(" (") +
                                 keys.front().toString(QKeySequence::NativeText) +
                                 QStringLiteral(")"));
    }
    Picture2->setFocusPolicy(Qt::TabFocus);
    connect(WindowShortcut({MarkerLeftKey}, this), &QShortcut::activated, this,
            [this] { MoveMarkerBy(-1); });
    connect(WindowShortcut({MarkerRightKey}, this), &QShortcut::activated, this,
            [this] { MoveMarkerBy(1); });
    connect(WindowShortcut({MarkerToCaretKey}, this), &QShortcut::activated, this,
            &FrmMain::MoveMarkerToCaret);
}

void FrmMain::PressButtonFromKeyboard(ToolbarButton index) {
    if (!PicButton[index]->isEnabled()) return;
    PicButtonMouseDown(index, forms::LeftButton, 0, 0, 0);
    PicButtonMouseUp(index, forms::LeftButton, 0, 0, 0);
}

// Label2 takes the column and the next DrawRuler places the marker and the guide over it,
// just where they come to rest after a drag to that column.
void FrmMain::MoveMarkerToColumn(std::int32_t column) {
    if (MarkerDragging) return;  // the pointer has the marker
    Label2->SetCaption(QString::number(std::clamp(column, 1, LastColumn())));
    DrawRuler();
    Picture2->SliderValueChanged();
}

std::int32_t FrmMain::LastMarkerColumn() { return LastColumn(); }

void FrmMain::MoveMarkerBy(std::int32_t columns) {
    MoveMarkerToColumn(Label2->Caption().toInt() + columns);
}

void FrmMain::MoveMarkerToCaret() {
    UpdateCaretPosition();
    MoveMarkerToColumn(CaretColumn);
}

void FrmMain::ShowPopupMenuFromKeyboard() {
    // Under the toolbar's end, on the window's free surface.
    const QRect lastButton = PicButton[ButtonCount - 1]->geometry();
    frmMenu::Loaded().mpop->exec(mapToGlobal(lastButton.bottomRight() + QPoint(1, 1)));
}

void FrmMain::keyPressEvent(QKeyEvent* event) {
    if (IsPopupMenuKey(*event) && !HasOwnEditMenu(QApplication::focusWidget(), EditingControls())) {
        event->accept();
        return ShowPopupMenuFromKeyboard();
    }
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (Picture2->hasFocus() && plain &&
        (event->key() == Qt::Key_Left || event->key() == Qt::Key_Right)) {
        event->accept();
        return MoveMarkerBy(event->key() == Qt::Key_Left ? -1 : 1);
    }
    Form::keyPressEvent(event);
}

void FrmMain::contextMenuEvent(QContextMenuEvent* event) {
    // The platform turns an unused Menu key into a context menu request; a right-button press
    // on the free surface has opened the menu already (frm_main_menu.cpp).
    if (event->reason() == QContextMenuEvent::Keyboard &&
        !HasOwnEditMenu(QApplication::focusWidget(), EditingControls())) {
        event->accept();
        return ShowPopupMenuFromKeyboard();
    }
    event->ignore();
}

}  // namespace tavisk
