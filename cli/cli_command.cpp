// SPDX-License-Identifier: MIT
#include "cli/cli_command.h"

#include "core/line_command_on_bytes.h"

namespace tavisk {

namespace {

// Runs a whole-document command by handing the bytes and the options to WriteLineCommandOnBytes,
// which sends the result to the caller's `write`. Each step the engine reports on the way is
// turned into a phrase for the progress line.
std::string_view StepName(LineCommandStep step) {
    switch (step) {
        case LineCommandStep::Splitting:
            return "splitting lines";
        case LineCommandStep::Sorting:
            return "sorting";
        case LineCommandStep::Filtering:
            return "filtering";
        // Leaves the switch for the return below it, so that every path yields a phrase. With no
        // default case, a compiler can warn when a new step is not handled.
        case LineCommandStep::Joining:
            break;
    }
    return "joining lines";
}

}  // namespace

void RunCliCommand(std::span<char> document, const DocumentForm& form, const CliOptions& options,
                   std::u16string_view searchText, Progress& progress,
                   const std::function<void(std::string_view)>& write) {
    WriteLineCommandOnBytes(
        document, options.line, options.command, searchText, options.matchMode, write,
        [&progress](LineCommandStep step) { progress.Show(StepName(step)); }, {}, form);
}

}  // namespace tavisk
