#include "cli/run_lines.h"

#include <algorithm>
#include <string>

#include "cli/input_file.h"
#include "cli/line_command.h"
#include "cli/output_file.h"
#include "cli/progress.h"
#include "cli/search_text.h"
#include "core/ansi.h"

namespace tavisk {
namespace {

constexpr std::size_t kEncodeBlock = std::size_t{1} << 20;  // code units

// -1 (no percentage) while the whole is unknown, as for a pipe.
int PercentOf(std::int64_t part, std::int64_t whole) {
    return whole > 0 ? static_cast<int>(std::min<std::int64_t>(part * 100 / whole, 100)) : -1;
}

std::u16string ReadDocument(InputFile& input, Progress& progress) {
    progress.SetInputSize(input.KnownSize());
    std::string bytes = input.ReadAll([&](std::int64_t read) {
        progress.SetInputSize(read);
        progress.Show("reading", PercentOf(read, input.KnownSize()));
    });
    progress.Show("decoding");
    return DecodeAnsi(bytes);  // the bytes are freed on return, before the line table is built
}

// Encodes and writes block by block, so that the whole result is never held twice.
void WriteDocument(std::u16string_view text, OutputFile& output, Progress& progress) {
    for (std::size_t done = 0; done < text.size();) {
        std::size_t length = std::min(kEncodeBlock, text.size() - done);
        // A surrogate pair must not be cut between two blocks.
        if (done + length < text.size() && (text[done + length - 1] & 0xFC00) == 0xD800) --length;
        output.Write(EncodeAnsi(text.substr(done, length)));
        done += length;
        progress.Show("writing", PercentOf(static_cast<std::int64_t>(done),
                                           static_cast<std::int64_t>(text.size())));
    }
}

}  // namespace

void RunLines(const CliOptions& options) {
    const std::u16string searchText = options.command == LineCommandKind::Sort
                                          ? std::u16string()
                                          : SearchTextFromArgument(options.searchText);
    InputFile input(options.inputPath);
    OutputFile output(options.outputPath);
    Progress progress;

    const std::u16string result =
        RunCliCommand(ReadDocument(input, progress), options, searchText, progress);
    if (output.IsTerminal()) progress.Finish();
    WriteDocument(result, output, progress);
    progress.Show("saving");
    output.Commit();
}

}  // namespace tavisk
