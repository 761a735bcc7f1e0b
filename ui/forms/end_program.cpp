// SPDX-License-Identifier: MIT
#include "ui/forms/end_program.h"

#include <cstdio>
#include <cstdlib>
#include <utility>

namespace tavisk::forms {

namespace {

void EndNow() {
    // Nothing of the program may run after the end, not even the destructors of the forms
    // still open; what must outlast it (the settings file) has been written by then.
    std::fflush(nullptr);
    std::_Exit(EXIT_SUCCESS);
}

EndProgramHandler& Handler() {
    static EndProgramHandler handler = EndNow;
    return handler;
}

}  // namespace

void EndProgram() { Handler()(); }

EndProgramHandler SetEndProgramHandler(EndProgramHandler handler) {
    return std::exchange(Handler(), std::move(handler));
}

}  // namespace tavisk::forms
