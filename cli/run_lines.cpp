// SPDX-License-Identifier: MIT
#include "cli/run_lines.h"

#include <algorithm>
#include <string>

#include "cli/cli_command.h"
#include "cli/filter_stream.h"
#include "cli/input_file.h"
#include "cli/mapped_input.h"
#include "cli/output_file.h"
#include "cli/progress.h"
#include "cli/search_text.h"

namespace tavisk {
namespace {

// -1 (no percentage) while the whole is unknown, as for a pipe.
int PercentOf(std::int64_t part, std::int64_t whole) {
    return whole > 0 ? static_cast<int>(std::min<std::int64_t>(part * 100 / whole, 100)) : -1;
}

MappedInput ReadDocument(InputFile& input, Progress& progress) {
    progress.SetInputSize(input.KnownSize());
    return MappedInput(input, [&](std::int64_t read) {
        progress.SetInputSize(read);
        progress.Show("reading", PercentOf(read, input.KnownSize()));
    });
}

// A sort needs every line before it writes the first.
void RunSort(const CliOptions& options, InputFile& input, OutputFile& output, Progress& progress) {
    MappedInput document = ReadDocument(input, progress);
    const std::span<char> bytes = document.Bytes();
    const DocumentForm form =
        DetectDocumentForm({bytes.data(), bytes.size()}, options.encoding, options.lineBreak);
    // A result on the terminal must not mix with the progress line.
    const bool onTerminal = output.IsTerminal();
    RunCliCommand(document.Bytes(), form, options, {}, progress, [&](std::string_view piece) {
        if (onTerminal) progress.Finish();
        progress.Show("writing");
        output.Write(piece);
    });
}

}  // namespace

void RunLines(const CliOptions& options) {
    const std::u16string searchText =
        IsFilter(options.command) ? SearchTextFromArgument(options.searchText) : std::u16string();
    InputFile input(options.inputPaths.empty() ? std::string() : options.inputPaths.front());
    OutputFile output(options.outputPath);
    Progress progress(!options.quiet);

    if (IsFilter(options.command)) {
        RunFilterStream(options, searchText, input, output, progress);
    } else {
        RunSort(options, input, output, progress);
    }
    progress.Show("saving");
    output.Commit();
}

}  // namespace tavisk
