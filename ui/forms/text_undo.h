// SPDX-License-Identifier: MIT
#pragma once
// The text box's own undo and redo: each step is one replacement of units, kept with the
// selection before it. Consecutive typed characters are one step, as in other editors, and so
// are the characters typed over a selection with the selection they replaced.
#include <QString>
#include <vector>

namespace tavisk::forms {

struct TextEdit {
    qsizetype position;
    QString removed;
    QString inserted;
    qsizetype anchorBefore;
    qsizetype caretBefore;
};

class UndoStack {
public:
    // `typing` edits that follow on one another join the step before them.
    void Record(TextEdit edit, bool typing);
    void Clear();
    void BreakTyping() { typingOpen_ = false; }  // the caret moved: the next typing is a new step

    bool CanUndo() const { return done_ > 0; }
    bool CanRedo() const { return done_ < steps_.size(); }
    const TextEdit& Undo();  // the step to take back; it moves to the redo side
    const TextEdit& Redo();

private:
    std::vector<TextEdit> steps_;
    std::size_t done_ = 0;  // steps_[0..done_) are done, the rest undone
    bool typingOpen_ = false;
};

}  // namespace tavisk::forms
