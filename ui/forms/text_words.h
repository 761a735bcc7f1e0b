// SPDX-License-Identifier: MIT
#pragma once
// Words of a line for the caret's word moves, double clicks and assistive technology. They are
// looked for in a stretch of the line around the position, so that a long line costs no more
// than a short one.
#include <QtGlobal>

#include "ui/forms/text_model.h"

namespace tavisk::forms {

struct WordSpan {
    qsizetype start;
    qsizetype end;
};

// The word (or run of spaces, or mark) that holds the position, inside its line.
WordSpan WordAround(const TextModel& model, qsizetype position);
// The word that ends right at the position, or an empty span there when the text before it is
// no word's end (spaces, punctuation, the line's start).
WordSpan WordEndingAt(const TextModel& model, qsizetype position);
// The start of the word before the position, or the line's start (position after its start).
qsizetype WordStartBefore(const TextModel& model, qsizetype position);
// The start of the word after the position, or the line's end (position before its end).
qsizetype WordStartAfter(const TextModel& model, qsizetype position);

}  // namespace tavisk::forms
