#pragma once
// One line command on a whole text, made of the same engine steps as the window's toolbar
// command: build the line table, one operation, join.
#include <string>

#include "cli/options.h"
#include "cli/progress.h"

namespace tavisk {

// `text` is moved into the line table; the result is the joined text.
std::u16string RunLineCommand(std::u16string text, const CliOptions& options,
                              std::u16string_view searchText, Progress& progress);

}  // namespace tavisk
