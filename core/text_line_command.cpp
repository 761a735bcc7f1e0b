// SPDX-License-Identifier: MIT
#include "core/text_line_command.h"

#include <memory>

#include "core/column_caption.h"
#include "core/key_sort.h"

namespace tavisk {

namespace {

// The command on a table built from `source`: one string (std::u16string_view) or the lines
// of a text where they lie (TextLines).
template <typename Source>
LineTable RunOnTable(Source&& source, std::shared_ptr<const void> owner, std::int32_t column,
                     LineCommand command, std::u16string_view searchText, MatchMode matchMode,
                     const LineLayout& layout, const std::function<void(LineCommandStep)>& onStep) {
    // An empty std::function throws when called, so the test here lets a caller that shows no
    // progress pass nothing.
    const auto step = [&](LineCommandStep s) {
        if (onStep) onStep(s);
    };
    // Reported for each command, before the switch. For a filter, Filtering follows at once, since
    // its split and its tests are one pass; for a sort, Sorting comes only after the table is
    // built.
    step(LineCommandStep::Splitting);
    switch (command) {
        case LineCommand::SortAscending:
        case LineCommand::SortDescending: {
            LineTable table =
                BuildLineTable(std::forward<Source>(source), std::move(owner), column, layout);
            step(LineCommandStep::Sorting);
            if (command == LineCommand::SortAscending) {
                SortAscending(table);
            } else {
                SortDescending(table);
            }
            return table;
        }
        case LineCommand::ExtractMatches:
        case LineCommand::DeleteMatches:
            // The filters test each key as it is cut, in the same pass as the split.
            step(LineCommandStep::Filtering);
            // One builder serves both filters, and the flag tells them apart: true for
            // ExtractMatches, false for DeleteMatches.
            return BuildFilteredLineTable(std::forward<Source>(source), std::move(owner), column,
                                          searchText, matchMode,
                                          command == LineCommand::ExtractMatches, layout);
    }
    // Reached only by a value outside the four enumerators, which gives a default-constructed
    // table.
    return {};
}

}  // namespace

LineTable RunLineCommandOnTable(std::u16string_view text, std::shared_ptr<const void> owner,
                                std::int32_t column, LineCommand command,
                                std::u16string_view searchText, MatchMode matchMode,
                                const LineLayout& layout,
                                const std::function<void(LineCommandStep)>& onStep) {
    // The view goes in as an lvalue, so Source is deduced as a reference and forwarding copies
    // only the view, not the characters.
    return RunOnTable(text, std::move(owner), column, command, searchText, matchMode, layout,
                      onStep);
}

LineTable RunLineCommandOnTable(TextLines&& lines, std::shared_ptr<const void> owner,
                                std::int32_t column, LineCommand command,
                                std::u16string_view searchText, MatchMode matchMode,
                                const LineLayout& layout,
                                const std::function<void(LineCommandStep)>& onStep) {
    // The move makes Source a plain TextLines, so the forward in RunOnTable hands the builder an
    // rvalue. The caller's `lines` should not be read afterwards.
    return RunOnTable(std::move(lines), std::move(owner), column, command, searchText, matchMode,
                      layout, onStep);
}

namespace {

SortOrder OrderOf(LineCommand command) {
    // Whatever is not SortDescending counts as ascending, the two filters included, so callers
    // must pass a sort command.
    return command == LineCommand::SortDescending ? SortOrder::Descending : SortOrder::Ascending;
}

}  // namespace

SortedLineOrder SortLinesOfText(std::u16string_view text, std::int32_t column, LineCommand command,
                                const LineLayout& layout) {
    // The keys point into `text` alone, which the caller keeps: the table owns nothing of it.
    LineTable keys = BuildKeyTable(text, nullptr, column, layout);
    // Read before the table is moved from: a braced list is evaluated left to right, so asking in
    // the return below would come after the move.
    const bool breakAdded = keys.BreakAdded();
    return {SortedLineNumbers(std::move(keys), text, OrderOf(command)), breakAdded};
}

SortedLineOrder SortLinesOfText(std::u16string_view text, std::span<const std::uint32_t> lineOrder,
                                bool lastHasBreak, std::int32_t column, LineCommand command,
                                const LineLayout& layout) {
    // A line's key is cut from the line alone, wherever the line stands.
    LineTable keys = BuildKeyTable(text, nullptr, column, layout);
    // The keys' own BreakAdded would tell how `text` ends, not how the reordered lines end, so the
    // answer comes from the caller: with lastHasBreak false, breakAdded is true.
    return {SortedLineNumbers(std::move(keys), text, OrderOf(command), lineOrder), !lastHasBreak};
}

std::u16string RunLineCommand(std::u16string text, std::int32_t column, LineCommand command,
                              std::u16string_view searchText, MatchMode matchMode,
                              const std::function<void(LineCommandStep)>& onStep,
                              const LineLayout& layout) {
    auto owned = std::make_shared<const std::u16string>(std::move(text));
    // Taken before `owned` is moved into the call below. The move passes on the pointer and leaves
    // the string where it is on the heap, so the view stays valid for as long as the table holds
    // its owner.
    const std::u16string_view view = *owned;
    LineTable table = RunLineCommandOnTable(view, std::move(owned), column, command, searchText,
                                            matchMode, layout, onStep);
    if (onStep) onStep(LineCommandStep::Joining);
    // The table must live until the join is done, because its lines point into the text that it
    // keeps alive.
    return JoinLineTable(table);
}

std::u16string RunLineCommand(std::u16string text, std::u16string_view columnCaption,
                              LineCommand command, std::u16string_view searchText,
                              MatchMode matchMode,
                              const std::function<void(LineCommandStep)>& onStep,
                              const LineLayout& layout) {
    // The caption is turned into a column number first; from there on the two overloads are one
    // path.
    return RunLineCommand(std::move(text), ColumnOfCaption(columnCaption), command, searchText,
                          matchMode, onStep, layout);
}

}  // namespace tavisk
