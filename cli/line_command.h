#pragma once
// The command the options ask for, run on a whole text by the engine's RunLineCommand, with
// its steps shown on the progress line.
#include <string>

#include "cli/options.h"
#include "cli/progress.h"

namespace tavisk {

// `text` is moved into the line table; the result is the joined text.
std::u16string RunCliCommand(std::u16string text, const CliOptions& options,
                             std::u16string_view searchText, Progress& progress);

}  // namespace tavisk
