// SPDX-License-Identifier: MIT
#include "cli/run_lines.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <string>

#include "cli/bounded_sort.h"
#include "cli/cli_command.h"
#include "cli/filter_stream.h"
#include "cli/input_file.h"
#include "cli/joined_input.h"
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

// The input of a sort: one file taken in whole (mapped where it can be), or several joined
// into one text.
struct DocumentInput {
    std::optional<InputFile> input;
    std::optional<MappedInput> mapped;
    JoinedInput joined;
    DocumentForm form;

    std::span<char> Bytes() {
        return mapped ? mapped->Bytes() : std::span<char>(joined.bytes.data(), joined.bytes.size());
    }
};

JoinedInput ReadJoined(const CliOptions& options, Progress& progress) {
    return ReadJoinedInput(options.inputPaths, options.encoding, options.lineBreak,
                           options.line.zeroTerminated, [&](std::int64_t read) {
                               progress.SetInputSize(read);
                               progress.Show("reading");
                           });
}

// Hears the count read so far of a document being read.
std::function<void(std::int64_t)> ReadingProgress(const InputFile& input, Progress& progress) {
    return [&input, &progress](std::int64_t read) {
        progress.SetInputSize(read);
        progress.Show("reading", PercentOf(read, input.KnownSize()));
    };
}

void ReadDocuments(const CliOptions& options, Progress& progress, DocumentInput& document) {
    if (options.inputPaths.size() > 1) {
        document.joined = ReadJoined(options, progress);
        document.form = document.joined.form;
        return;
    }
    InputFile& input = *document.input;  // opened by the sort, which looked at its size
    progress.SetInputSize(input.KnownSize());
    if (!document.mapped) document.mapped.emplace(input, ReadingProgress(input, progress));
    const std::span<char> bytes = document.mapped->Bytes();
    document.form =
        DetectDocumentForm({bytes.data(), bytes.size()}, options.encoding, options.lineBreak);
}

// A sort needs every line before it writes the first: in memory, or in a bounded buffer. With
// -S, several files are joined in memory and sorted in the bounded buffer's order, -s's.
void RunSort(CliOptions options, OutputFile& output, Progress& progress) {
    DocumentInput document;
    if (options.inputPaths.size() <= 1) {
        InputFile& input = document.input.emplace(
            options.inputPaths.empty() ? std::string() : options.inputPaths.front());
        if (std::size_t bufferBytes = 0; SortsInBoundedBuffer(options, input, bufferBytes)) {
            RunBoundedSort(options, bufferBytes, input, output, progress);
            return;
        }
        // A pipe is read as far as memory holds it; one that goes on goes to the bounded
        // buffer with what it gave.
        if (input.KnownSize() < 0) {
            std::string bytes;
            if (!input.ReadUpTo(InMemorySortLimit(), bytes, ReadingProgress(input, progress))) {
                RunBoundedSort(options, PickedBufferSize(), input, output, progress,
                               std::move(bytes));
                return;
            }
            document.mapped.emplace(std::move(bytes));
        }
    } else if (options.bufferSize) {
        options.line.stable = true;
    }
    ReadDocuments(options, progress, document);
    CheckTextsForForm(options, {}, document.form);
    // A sort writes the bytes it was given in another order (a unique one fewer of them).
    output.Reserve(document.Bytes().size());
    // A result on the terminal must not mix with the progress line.
    const bool onTerminal = output.IsTerminal();
    RunCliCommand(document.Bytes(), document.form, options, {}, progress,
                  [&](std::string_view piece) {
                      if (onTerminal) progress.Finish();
                      progress.Show("writing");
                      output.Write(piece);
                  });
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

    if (!IsFilter(options.command)) {
        RunSort(options, output, progress);
    } else if (options.inputPaths.size() > 1) {
        RunFilterOnJoined(options, searchText, ReadJoined(options, progress), output, progress);
    } else {
        InputFile input(options.inputPaths.empty() ? std::string() : options.inputPaths.front());
        RunFilterStream(options, searchText, input, output, progress);
    }
    progress.Show("saving");
    output.Commit();
}

}  // namespace tavisk
