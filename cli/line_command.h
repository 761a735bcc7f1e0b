#pragma once
// The window's toolbar command on a whole text, up to the join: build the line table, then
// the command's one operation.
#include <string>

#include "cli/options.h"
#include "cli/progress.h"
#include "core/line_table.h"

namespace tavisk {

// `text` is moved into the line table.
LineTable BuildAndApply(std::u16string text, const CliOptions& options,
                        std::u16string_view searchText, Progress& progress);

}  // namespace tavisk
