#pragma once
// One line command on a document's ANSI form, bytes in and bytes out, as the command-line tool
// runs it. The result is what decoding the bytes, RunLineCommand and encoding give, worked out
// on the bytes: only the keys are decoded, and the lines are moved as bytes, in the form that
// decoding and encoding would give them (duplicate codes in their preferred pair).
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "core/line_command.h"

namespace tavisk {

// How the work is done; the result never depends on it.
struct AnsiCommandTuning {
    std::size_t linesPerPart = 100000;  // the fewest lines worth a thread of their own
};

// `document` is worked on in place; a filter's result is returned in its storage.
std::string RunLineCommandOnAnsi(std::string document, std::u16string_view columnCaption,
                                 LineCommand command, std::u16string_view searchText = {},
                                 int matchMode = MatchContains,
                                 const std::function<void(LineCommandStep)>& onStep = {},
                                 const AnsiCommandTuning& tuning = {});

}  // namespace tavisk
