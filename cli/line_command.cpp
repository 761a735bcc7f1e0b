/*
 * Puts the options into the engine's terms and runs the command on the document's bytes.
 * EngineCommand folds the kind of command and the descending flag into one engine command, the
 * column number becomes UTF-16 digits, and StepName words the steps that the engine reports for
 * the progress line.
 */
#include "cli/line_command.h"

#include "core/ansi_line_command.h"

namespace tavisk {

namespace {

LineCommand EngineCommand(const CliOptions& options) {
    switch (options.command) {
        case LineCommandKind::Extract:
            return LineCommand::ExtractMatches;
        case LineCommandKind::Delete:
            return LineCommand::DeleteMatches;
        case LineCommandKind::Sort:
            break;
    }
    // Extract and delete have returned by now, so the descending flag affects a sort alone.
    return options.descending ? LineCommand::SortDescending : LineCommand::SortAscending;
}

std::string_view StepName(LineCommandStep step) {
    switch (step) {
        case LineCommandStep::Splitting:
            return "splitting lines";
        case LineCommandStep::Sorting:
            return "sorting";
        case LineCommandStep::Filtering:
            return "filtering";
        case LineCommandStep::Joining:
            break;
    }
    return "joining lines";
}

}  // namespace

void RunCliCommand(std::span<char> document, const DocumentForm& form, const CliOptions& options,
                   std::u16string_view searchText, Progress& progress,
                   const std::function<void(std::string_view)>& write) {
    // The column goes to the engine as the window's column label holds it: decimal text.
    const std::string column = std::to_string(options.column);
    // Decimal digits are ASCII, so widening char by char gives the right UTF-16 text: column 10
    // becomes u"10".
    WriteLineCommandOnAnsi(
        document, std::u16string(column.begin(), column.end()), EngineCommand(options), searchText,
        options.matchMode, write,
        [&progress](LineCommandStep step) { progress.Show(StepName(step)); }, {}, form);
}

}  // namespace tavisk
