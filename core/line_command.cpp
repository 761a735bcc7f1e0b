/*
 * Splits a text into a line table, sorts or filters that table in place, and joins its lines into
 * the result, reporting each step before it starts.
 */
#include "core/line_command.h"

#include "core/key_sort.h"
#include "core/line_table.h"

namespace tavisk {

std::u16string RunLineCommand(std::u16string text, std::u16string_view columnCaption,
                              LineCommand command, std::u16string_view searchText, int matchMode,
                              const std::function<void(LineCommandStep)>& onStep,
                              const LineLayout& layout) {
    const auto step = [&](LineCommandStep s) {
        // Calling an empty std::function throws, so a caller may pass none.
        if (onStep) onStep(s);
    };
    step(LineCommandStep::Splitting);
    // The table's lines are views into the text, so it takes the text over and keeps it alive
    // until the join.
    LineTable table = BuildLineTable(std::move(text), columnCaption, layout);
    switch (command) {
        case LineCommand::SortAscending:
            step(LineCommandStep::Sorting);
            SortAscending(table);
            break;
        case LineCommand::SortDescending:
            step(LineCommandStep::Sorting);
            SortDescending(table);
            break;
        case LineCommand::ExtractMatches:
            step(LineCommandStep::Filtering);
            ExtractMatches(table, searchText, matchMode);
            break;
        case LineCommand::DeleteMatches:
            step(LineCommandStep::Filtering);
            DeleteMatches(table, searchText, matchMode);
            break;
    }
    step(LineCommandStep::Joining);
    // A text without a final break comes back without one.
    return JoinLineTable(table);
}

}  // namespace tavisk
