// SPDX-License-Identifier: MIT
#pragma once
// One line command on a whole text, in the toolbar's order: build the line table at a column,
// sort or filter it, join it back. The command-line tool runs the same commands on a file's
// bytes (line_command_on_bytes.h), with the result these steps give on the decoded text.
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/key_filter.h"
#include "core/line_layout.h"
#include "core/line_table.h"

namespace tavisk {

enum class LineCommand { SortAscending, SortDescending, ExtractMatches, DeleteMatches };

inline bool IsFilter(LineCommand command) {
    return command == LineCommand::ExtractMatches || command == LineCommand::DeleteMatches;
}

// The steps of a command, for a caller that shows progress.
enum class LineCommandStep { Splitting, Sorting, Filtering, Joining };

// The line table of `text` once the command has run, for the join to read: built at the column
// (1 or more) and sorted, or built with the filter in one pass, the lines split at the layout's
// break and their columns counted in its cells. Its lines point into `text`, which `owner`
// keeps alive, unchanged, for as long as the table lives. The search text and the match mode
// are used by the two filters only. The window joins the table back into its text box
// (TakeLinesOfJoin), RunLineCommand into a string.
LineTable RunLineCommandOnTable(std::u16string_view text, std::shared_ptr<const void> owner,
                                std::int32_t column, LineCommand command,
                                std::u16string_view searchText, MatchMode matchMode,
                                const LineLayout& layout,
                                const std::function<void(LineCommandStep)>& onStep = {});
// The same on the lines of a text where they lie (text_lines.h), which `owner` keeps alive:
// the table that the text split at the layout's break gives.
LineTable RunLineCommandOnTable(TextLines&& lines, std::shared_ptr<const void> owner,
                                std::int32_t column, LineCommand command,
                                std::u16string_view searchText, MatchMode matchMode,
                                const LineLayout& layout,
                                const std::function<void(LineCommandStep)>& onStep = {});

// The order that the sort `command` (SortAscending or SortDescending) gives the lines of
// `text`: for each line of the result, the number of its line in `text` as split at the
// layout's break (the table's LineNumbers), and whether the split went on as if a final break
// were appended (BreakAdded). Only the keys are held beside the text, and only until they are
// ranked: a caller that knows where each line of `text` starts puts the result together from
// the numbers, and a large document's lines are never held a second time.
struct SortedLineOrder {
    std::vector<std::uint32_t> lineNumbers;
    bool breakAdded = false;
};
SortedLineOrder SortLinesOfText(std::u16string_view text, std::int32_t column, LineCommand command,
                                const LineLayout& layout);
// The same for a text made of lines of `text` in an order of their own: its line k is line
// lineOrder[k] of `text`, each followed by the break but the last when `lastHasBreak` is false
// (a last line that is not empty then, or the only one: an empty one would be no line).
// The result numbers the lines in that text, as the sort of it joined gives them; `text` is
// never joined: its keys are ranked front to back, and the ranks put in that order.
SortedLineOrder SortLinesOfText(std::u16string_view text, std::span<const std::uint32_t> lineOrder,
                                bool lastHasBreak, std::int32_t column, LineCommand command,
                                const LineLayout& layout);

// `text` is moved into the line table; the result is the joined text. The keys begin at the
// column (1 or more). The search text and the match mode are used by the two filters only. The
// lines are split and joined at the layout's break, and their columns counted in its cells.
std::u16string RunLineCommand(std::u16string text, std::int32_t column, LineCommand command,
                              std::u16string_view searchText = {},
                              MatchMode matchMode = MatchMode::Contains,
                              const std::function<void(LineCommandStep)>& onStep = {},
                              const LineLayout& layout = {});

// The same at the column that a column caption holds (column_caption.h), as the window has it.
std::u16string RunLineCommand(std::u16string text, std::u16string_view columnCaption,
                              LineCommand command, std::u16string_view searchText = {},
                              MatchMode matchMode = MatchMode::Contains,
                              const std::function<void(LineCommandStep)>& onStep = {},
                              const LineLayout& layout = {});

}  // namespace tavisk
