// SPDX-License-Identifier: MIT
#include "ui/forms/text_undo.h"

namespace tavisk::forms {

void UndoStack::Record(TextEdit edit, bool typing) {
    steps_.resize(done_);
    if (typing && typingOpen_ && !steps_.empty()) {
        TextEdit& last = steps_.back();
        // Typing over a selection starts a step that the characters after it join.
        if (edit.removed.isEmpty() && edit.position == last.position + last.inserted.size()) {
            last.inserted += edit.inserted;
            return;
        }
    }
    steps_.push_back(std::move(edit));
    done_ = steps_.size();
    typingOpen_ = typing;
}

void UndoStack::Clear() {
    steps_.clear();
    done_ = 0;
    typingOpen_ = false;
}

const TextEdit& UndoStack::Undo() {
    typingOpen_ = false;
    return steps_[--done_];
}

const TextEdit& UndoStack::Redo() {
    typingOpen_ = false;
    return steps_[done_++];
}

}  // namespace tavisk::forms
