#include "core/text_line_command.h"

#include "core/column_caption.h"
#include "core/key_sort.h"
#include "core/line_table.h"

namespace tavisk {

std::u16string RunLineCommand(std::u16string text, std::int32_t column, LineCommand command,
                              std::u16string_view searchText, MatchMode matchMode,
                              const std::function<void(LineCommandStep)>& onStep,
                              const LineLayout& layout) {
    const auto step = [&](LineCommandStep s) {
        if (onStep) onStep(s);
    };
    step(LineCommandStep::Splitting);
    LineTable table = BuildLineTable(std::move(text), column, layout);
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
    return JoinLineTable(table);
}

std::u16string RunLineCommand(std::u16string text, std::u16string_view columnCaption,
                              LineCommand command, std::u16string_view searchText,
                              MatchMode matchMode,
                              const std::function<void(LineCommandStep)>& onStep,
                              const LineLayout& layout) {
    return RunLineCommand(std::move(text), ColumnOfCaption(columnCaption), command, searchText,
                          matchMode, onStep, layout);
}

}  // namespace tavisk
