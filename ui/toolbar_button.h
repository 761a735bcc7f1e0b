// SPDX-License-Identifier: MIT
#pragma once
// The toolbar's nine buttons by name. The value is the button's index in the PicButton arrays
// and in the pictures, so the names stand wherever an index does.

namespace tavisk {

enum ToolbarButton : int {
    // Files.
    OpenButton,
    SaveAsButton,
    SaveButton,  // overwrites the current file
    // The one-step history, "前" and "次".
    PreviousButton,
    NextButton,
    // The line commands.
    SortAscendingButton,
    SortDescendingButton,
    ExtractButton,
    DeleteButton,
};

inline constexpr int ButtonCount = DeleteButton + 1;

// The buttons in their order, for a loop over all of them.
inline constexpr ToolbarButton EveryToolbarButton[ButtonCount] = {
    OpenButton,          SaveAsButton,         SaveButton,    PreviousButton, NextButton,
    SortAscendingButton, SortDescendingButton, ExtractButton, DeleteButton,
};

}  // namespace tavisk
