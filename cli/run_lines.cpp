// SPDX-License-Identifier: MIT
#include "cli/run_lines.h"

#include <algorithm>
#include <string>

#include "cli/cli_command.h"
#include "cli/input_file.h"
#include "cli/mapped_input.h"
#include "cli/output_file.h"
#include "cli/progress.h"
#include "cli/search_text.h"
#include "core/look_alikes.h"

namespace tavisk {
namespace {

// -1 (no percentage) while the whole is unknown, as for a pipe.
int PercentOf(std::int64_t part, std::int64_t whole) {
    return whole > 0 ? static_cast<int>(std::min<std::int64_t>(part * 100 / whole, 100)) : -1;
}

// A filter only reads the document; a sort rewrites the few lines with duplicate codes in
// place.
MappedInput ReadDocument(InputFile& input, Progress& progress, bool writable) {
    progress.SetInputSize(input.KnownSize());
    return MappedInput(
        input,
        [&](std::int64_t read) {
            progress.SetInputSize(read);
            progress.Show("reading", PercentOf(read, input.KnownSize()));
        },
        writable);
}

}  // namespace

void RunLines(const CliOptions& options) {
    std::u16string searchText =
        IsFilter(options.command) ? SearchTextFromArgument(options.searchText) : std::u16string();
    InputFile input(options.inputPath);
    OutputFile output(options.outputPath);
    Progress progress(!options.quiet);

    MappedInput document = ReadDocument(input, progress, !IsFilter(options.command));
    const std::span<char> bytes = document.Bytes();
    const DocumentForm form =
        DetectDocumentForm({bytes.data(), bytes.size()}, options.encoding, options.lineBreak);
    // The text of a code page 932 or EUC-JP file holds the code page's look-alikes: 〜 typed
    // here finds the file's ～.
    if (IsJapaneseCodePage(form.encoding)) searchText = WithCodePageLookAlikes(searchText);
    if (form.encoding == TextEncoding::CodePage932) CheckSearchTextForCodePage932(searchText);
    // A result on the terminal must not mix with the progress line.
    const bool onTerminal = output.IsTerminal();
    RunCliCommand(document.Bytes(), form, options, searchText, progress,
                  [&](std::string_view piece) {
                      if (onTerminal) progress.Finish();
                      progress.Show("writing");
                      output.Write(piece);
                  });
    progress.Show("saving");
    output.Commit();
}

}  // namespace tavisk
