// SPDX-License-Identifier: MIT
#include "cli/run_lines.h"

#include <algorithm>
#include <optional>
#include <string>

#include "cli/cli_command.h"
#include "cli/input_file.h"
#include "cli/joined_input.h"
#include "cli/mapped_input.h"
#include "cli/output_file.h"
#include "cli/progress.h"
#include "cli/search_text.h"
#include "core/key_selection.h"

namespace tavisk {
namespace {

// -1 (no percentage) while the whole is unknown, as for a pipe.
int PercentOf(std::int64_t part, std::int64_t whole) {
    return whole > 0 ? static_cast<int>(std::min<std::int64_t>(part * 100 / whole, 100)) : -1;
}

// The input: one file taken in whole (mapped where it can be), or several joined into one
// text.
struct DocumentInput {
    std::optional<InputFile> input;
    std::optional<MappedInput> mapped;
    JoinedInput joined;
    DocumentForm form;

    std::span<char> Bytes() {
        return mapped ? mapped->Bytes() : std::span<char>(joined.bytes.data(), joined.bytes.size());
    }
};

// A filter only reads the document; a sort rewrites the few lines with duplicate codes in
// place.
void ReadDocuments(const CliOptions& options, Progress& progress, DocumentInput& document) {
    if (options.inputPaths.size() > 1) {
        document.joined = ReadJoinedInput(options.inputPaths, options.encoding, options.lineBreak,
                                          options.line.zeroTerminated, [&](std::int64_t read) {
                                              progress.SetInputSize(read);
                                              progress.Show("reading");
                                          });
        document.form = document.joined.form;
        return;
    }
    InputFile& input = document.input.emplace(
        options.inputPaths.empty() ? std::string() : options.inputPaths.front());
    progress.SetInputSize(input.KnownSize());
    document.mapped.emplace(
        input,
        [&](std::int64_t read) {
            progress.SetInputSize(read);
            progress.Show("reading", PercentOf(read, input.KnownSize()));
        },
        !IsFilter(options.command));
    const std::span<char> bytes = document.mapped->Bytes();
    document.form =
        DetectDocumentForm({bytes.data(), bytes.size()}, options.encoding, options.lineBreak);
}

}  // namespace

void RunLines(const CliOptions& options) {
    const std::u16string searchText =
        IsFilter(options.command) ? SearchTextFromArgument(options.searchText) : std::u16string();
    if (options.line.regularExpression) {
        CheckRegularExpression(options.searchText, searchText, options.line.ignoreCase);
    }
    OutputFile output(options.outputPath);
    Progress progress(!options.quiet);

    DocumentInput document;
    ReadDocuments(options, progress, document);
    const std::span<char> bytes = document.Bytes();
    const DocumentForm& form = document.form;
    // A folded search text or a regular expression may hold what code page 932 cannot.
    if (form.encoding == TextEncoding::CodePage932 && !options.line.ignoreCase &&
        !options.line.regularExpression) {
        CheckSearchTextForCodePage932(searchText);
    }
    if (options.line.fields && form.encoding == TextEncoding::CodePage932) {
        CheckTextForCodePage932(Utf16Of(options.line.fields->separator), "the separator");
    }
    // A result on the terminal must not mix with the progress line.
    const bool onTerminal = output.IsTerminal();
    RunCliCommand(bytes, form, options, searchText, progress, [&](std::string_view piece) {
        if (onTerminal) progress.Finish();
        progress.Show("writing");
        output.Write(piece);
    });
    progress.Show("saving");
    output.Commit();
}

}  // namespace tavisk
