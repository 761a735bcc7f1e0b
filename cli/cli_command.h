// SPDX-License-Identifier: MIT
#pragma once
// The command the options ask for, run by the engine on the document's bytes, with its steps
// shown on the progress line.
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "cli/options.h"
#include "cli/progress.h"

namespace tavisk {

// `document`, in the given form, is worked on in place; the result goes to `write` in pieces,
// in order, in the same form.
void RunCliCommand(std::span<char> document, const DocumentForm& form, const CliOptions& options,
                   std::u16string_view searchText, Progress& progress,
                   const std::function<void(std::string_view)>& write);

}  // namespace tavisk
