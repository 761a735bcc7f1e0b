// SPDX-License-Identifier: MIT
#include "io/dialog_seam.h"

#include <utility>

namespace tavisk {
namespace {

DialogAnswers& Answers() {
    static DialogAnswers answers;
    return answers;
}

}  // namespace

// The answers in force move into previous_ for the destructor to put back, so nested objects must
// end in reverse order of creation.
ReplacedDialogs::ReplacedDialogs(DialogAnswers answers)
    : previous_(std::exchange(Answers(), std::move(answers))) {}

ReplacedDialogs::~ReplacedDialogs() { Answers() = std::move(previous_); }

const DialogAnswers& ReplacedDialogAnswers() { return Answers(); }

}  // namespace tavisk
