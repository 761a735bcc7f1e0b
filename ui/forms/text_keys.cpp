// SPDX-License-Identifier: MIT
#include "ui/forms/text_keys.h"

#include <array>

namespace tavisk::forms {

namespace {

// Turns a key press into the command it stands for. KeyCommandOf asks BindingOf first, which walks
// one table in order and takes the first row that fits, and only then asks whether the key types
// text. A row names either a standard key, which Qt matches for the desktop, or a key with its
// modifiers; WithShift then says whether Shift may be added and what it does. A key that fits
// neither way gets no command.
enum class WithShift {
    No,       // the key without Shift only
    Selects,  // also with Shift, which then extends the selection
    Same,     // also with Shift, which changes nothing
};

struct KeyBinding {
    QKeySequence::StandardKey standard;  // a key of the desktop's, or UnknownKey for `key`
    int key;
    Qt::KeyboardModifiers modifiers;
    WithShift shift;
    KeyCommand command;
};

constexpr Qt::KeyboardModifiers None;
constexpr Qt::KeyboardModifiers Control = Qt::ControlModifier;
constexpr Qt::KeyboardModifiers Shift = Qt::ShiftModifier;
constexpr Qt::KeyboardModifiers ControlShift = Qt::ControlModifier | Qt::ShiftModifier;

constexpr KeyCommand Edit(EditAction action) { return {KeyCommand::Edit, action}; }
constexpr KeyCommand CopyCommand{KeyCommand::Copy};
constexpr KeyCommand CutCommand{KeyCommand::Cut};
constexpr KeyCommand PasteCommand{KeyCommand::Paste};

// The key, modifiers and Shift rule of such a row are fillers that BindingOf does not read.
constexpr KeyBinding Desktop(QKeySequence::StandardKey standard, KeyCommand command) {
    return {standard, 0, None, WithShift::No, command};
}
constexpr KeyBinding Key(int key, Qt::KeyboardModifiers modifiers, WithShift shift,
                         KeyCommand command) {
    return {QKeySequence::UnknownKey, key, modifiers, shift, command};
}

// Every key of the text view. Earlier rows win; Ctrl with Up, Down, PageUp and PageDown is
// the key without it.
using enum EditAction;
constexpr auto Bindings = std::to_array<KeyBinding>({
    Desktop(QKeySequence::Undo, Edit(Undo)),
    Desktop(QKeySequence::Redo, Edit(Redo)),
    Desktop(QKeySequence::Copy, CopyCommand),
    Desktop(QKeySequence::Cut, CutCommand),
    Desktop(QKeySequence::Paste, PasteCommand),
    Desktop(QKeySequence::SelectAll, Edit(SelectAll)),
    Key(Qt::Key_Y, Control, WithShift::No, Edit(Redo)),
    Key(Qt::Key_Insert, Control, WithShift::No, CopyCommand),
    Key(Qt::Key_Insert, Shift, WithShift::No, PasteCommand),
    Key(Qt::Key_Delete, Shift, WithShift::No, CutCommand),
    Key(Qt::Key_Delete, ControlShift, WithShift::No, CutCommand),

    Key(Qt::Key_Left, None, WithShift::Selects, Edit(Left)),
    Key(Qt::Key_Right, None, WithShift::Selects, Edit(Right)),
    Key(Qt::Key_Left, Control, WithShift::Selects, Edit(WordLeft)),
    Key(Qt::Key_Right, Control, WithShift::Selects, Edit(WordRight)),
    Key(Qt::Key_Up, None, WithShift::Selects, Edit(Up)),
    Key(Qt::Key_Up, Control, WithShift::Selects, Edit(Up)),
    Key(Qt::Key_Down, None, WithShift::Selects, Edit(Down)),
    Key(Qt::Key_Down, Control, WithShift::Selects, Edit(Down)),
    Key(Qt::Key_PageUp, None, WithShift::Selects, Edit(PageUp)),
    Key(Qt::Key_PageUp, Control, WithShift::Selects, Edit(PageUp)),
    Key(Qt::Key_PageDown, None, WithShift::Selects, Edit(PageDown)),
    Key(Qt::Key_PageDown, Control, WithShift::Selects, Edit(PageDown)),
    Key(Qt::Key_Home, None, WithShift::Selects, Edit(LineStart)),
    Key(Qt::Key_End, None, WithShift::Selects, Edit(LineEnd)),
    Key(Qt::Key_Home, Control, WithShift::Selects, Edit(TextStart)),
    Key(Qt::Key_End, Control, WithShift::Selects, Edit(TextEnd)),

    Key(Qt::Key_Backspace, None, WithShift::Same, Edit(DeleteBack)),
    Key(Qt::Key_Backspace, Control, WithShift::Same, Edit(DeleteWordBack)),
    Key(Qt::Key_Delete, None, WithShift::No, Edit(DeleteForward)),
    Key(Qt::Key_Delete, Control, WithShift::No, Edit(DeleteWordForward)),
    // With or without Shift, Enter puts in the document's line break.
    Key(Qt::Key_Return, None, WithShift::Same, Edit(InsertBreak)),
    Key(Qt::Key_Enter, None, WithShift::Same, Edit(InsertBreak)),
    Key(Qt::Key_Tab, None, WithShift::No, Edit(InsertTab)),
});

std::optional<KeyCommand> BindingOf(const QKeyEvent& event) {
    // The keypad flag goes, else the keypad's Enter would equal no row, since no row carries it.
    const Qt::KeyboardModifiers modifiers = event.modifiers() & ~Qt::KeypadModifier;
    const bool shifted = modifiers & Qt::ShiftModifier;
    for (const KeyBinding& binding : Bindings) {
        if (binding.standard != QKeySequence::UnknownKey) {
            if (event.matches(binding.standard)) return binding.command;
            // A standard row is decided by Qt's match alone; its key 0 and empty modifiers are not
            // to reach the tests below.
            continue;
        }
        if (event.key() != binding.key) continue;
        // An exact fit leaves extend false. It is the one way to the rows that hold Shift
        // themselves, such as Shift+Insert, as the test below takes Shift away before it compares.
        if (modifiers == binding.modifiers) return binding.command;
        // Shift on top of the row's own modifiers: Ctrl+Shift+Right less Shift is Ctrl, so it
        // finds WordRight and extends. Shift+Backspace fits too, but its row says Same and extend
        // stays false.
        if (binding.shift != WithShift::No && shifted &&
            (modifiers & ~Qt::ShiftModifier) == binding.modifiers) {
            KeyCommand command = binding.command;
            command.extend = binding.shift == WithShift::Selects;
            return command;
        }
    }
    return std::nullopt;
}

// Text that a key types: printable, without Ctrl or Meta, which make a key a command.
bool TypesText(const QKeyEvent& event) {
    if (event.modifiers() & (Qt::ControlModifier | Qt::MetaModifier)) return false;
    const QString text = event.text();
    if (text.isEmpty()) return false;
    // Some keys carry a control character as their text, Escape among them. One such unit makes
    // the whole text no typing, so a key of that kind without a row is left to the window.
    for (QChar c : text)
        if (c.category() == QChar::Other_Control) return false;
    return true;
}

}  // namespace

std::optional<KeyCommand> KeyCommandOf(const QKeyEvent& event) {
    if (std::optional<KeyCommand> command = BindingOf(event)) return command;
    // The command holds no text; whoever carries it out has to take that from the event.
    if (TypesText(event)) return KeyCommand{KeyCommand::Type};
    return std::nullopt;
}

}  // namespace tavisk::forms
