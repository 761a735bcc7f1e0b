// SPDX-License-Identifier: MIT
#pragma once
// The keys of the text view: what each key press asks, from one table. The view takes the
// keys that this gives a command for, before any shortcut of the window, and leaves every
// other key to the window.
#include <QKeyEvent>
#include <optional>

#include "ui/forms/text_editor.h"

namespace tavisk::forms {

struct KeyCommand {
    enum Kind { Edit, Copy, Cut, Paste, Type };
    Kind kind;
    EditAction action = EditAction::Left;  // for Edit
    bool extend = false;                   // Shift held: a move selects
};

// The command of a key press, or none for a key that the text view leaves alone.
std::optional<KeyCommand> KeyCommandOf(const QKeyEvent& event);

}  // namespace tavisk::forms
