// SPDX-License-Identifier: MIT
#include "core/text_line_command.h"

#include <memory>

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
    LineTable table;
    switch (command) {
        case LineCommand::SortAscending:
        case LineCommand::SortDescending:
            table = BuildLineTable(std::move(text), column, layout);
            step(LineCommandStep::Sorting);
            if (command == LineCommand::SortAscending) {
                SortAscending(table);
            } else {
                SortDescending(table);
            }
            break;
        case LineCommand::ExtractMatches:
        case LineCommand::DeleteMatches: {
            // The filters test each key as it is cut, in the same pass as the split.
            step(LineCommandStep::Filtering);
            auto owned = std::make_shared<const std::u16string>(std::move(text));
            const std::u16string_view view = *owned;
            table = BuildFilteredLineTable(view, std::move(owned), column, searchText, matchMode,
                                           command == LineCommand::ExtractMatches, layout);
            break;
        }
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
