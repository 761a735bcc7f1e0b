// SPDX-License-Identifier: MIT
#pragma once
// The command line of tavisk-lines, parsed into what one run does.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/document_form.h"
#include "core/line_options.h"
#include "core/text_line_command.h"

namespace tavisk {

struct CliOptions {
    bool showHelp = false;
    bool showVersion = false;
    LineCommand command = LineCommand::SortAscending;
    // The key's columns or fields, the kind of sort or match, NUL records. The separator is
    // read from its argument in the locale's encoding.
    LineOptions line;
    bool quiet = false;  // no progress line
    MatchMode matchMode = MatchMode::Contains;
    std::string searchText;                // as given, in the locale's encoding
    std::vector<std::string> inputPaths;   // none, or "-": standard input
    std::string outputPath;                // empty or "-": standard output
    std::optional<TextEncoding> encoding;  // none: told by the document's bytes
    std::optional<LineBreak> lineBreak;    // none: told by the document's bytes
    // A sort's memory for its lines (-S): none, as much as is available.
    std::optional<std::size_t> bufferSize;
    std::string temporaryDirectory;  // -T; empty: $TMPDIR, else /tmp
};

// Throws UsageError with a one-line message when the arguments do not form a valid command.
// The command comes first; the options after it are read by getopt_long, so short options
// bundle ("-qc3"), a long option takes "--name=value" or "--name value" and may be shortened
// to any unambiguous beginning, and options may follow the operands, up to a "--".
CliOptions ParseCommandLine(std::span<const char* const> args);

}  // namespace tavisk
