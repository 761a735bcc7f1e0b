// SPDX-License-Identifier: MIT
#pragma once
// extract and delete on an input of any size: read a block at a time, each kept line written
// once its line has ended. A pipe or terminal that has nothing more for now has every line
// that has ended answered at once.
#include <string_view>

#include "cli/input_file.h"
#include "cli/joined_input.h"
#include "cli/options.h"
#include "cli/output_file.h"
#include "cli/progress.h"

namespace tavisk {

void RunFilterStream(const CliOptions& options, std::u16string_view searchText, InputFile& input,
                     OutputFile& output, Progress& progress);

// The same on several files read whole and joined into one text, in its form.
void RunFilterOnJoined(const CliOptions& options, std::u16string_view searchText,
                       const JoinedInput& input, OutputFile& output, Progress& progress);

}  // namespace tavisk
