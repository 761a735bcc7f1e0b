// SPDX-License-Identifier: MIT
// The line commands: the engine gets Text1's text and Label2's column, and its result is
// written back into Text1 at once.
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/column_caption.h"
#include "core/fresh_memory.h"
#include "core/look_alikes.h"
#include "core/text_line_command.h"
#include "io/document_text.h"
#include "ui/frm_main.h"

namespace tavisk {

namespace {

// The lines a filter reads where they lie at a time: the views of a million lines would take
// 16 MB beside the text at once. Smaller blocks cost time: each is read in the order of where
// its lines lie, and a block of lines all over the text reads its memory the more sparsely.
constexpr qint64 LinesPerFilterBlock = 1 << 19;

// A filter on a text that the box holds as lines in order (a sort's result): the filter runs on
// the text before them, read front to back where the lines lie all over it, and the lines it
// keeps are put in the box's order. A filter keeps or drops each line by its key alone, so
// those are the lines that the filter of the box's text keeps; the box takes them by their
// numbers, as it took the sort's.
SortedLineOrder FilterInOrder(const forms::LinesOfTextBefore& before, std::int32_t column,
                              LineCommand command, std::u16string_view search, MatchMode mode,
                              const LineLayout& layout) {
    const std::vector<std::uint32_t>& numbers = before.order->numbers;
    std::vector<bool> keeps(before.order->base->starts.size());  // by the lines of the text
    {
        LineTable table = RunLineCommandOnTable(Utf16View(before.text), nullptr, column, command,
                                                search, mode, layout);
        for (const std::uint32_t n : table.LineNumbers()) keeps[n] = true;
    }
    SortedLineOrder kept;
    kept.breakAdded = !before.endsWithBreak;
    for (std::size_t k = 0; k < numbers.size(); ++k) {
        if (keeps[numbers[k]]) kept.lineNumbers.push_back(static_cast<std::uint32_t>(k));
    }
    return kept;
}

// The text before the lines in order that `box` holds, for a command to read them there: worth
// it when they are most of that text's lines; a few are read where they lie, or gathered.
std::optional<forms::LinesOfTextBefore> MostLinesBefore(const forms::TextBox& box,
                                                        LineBreak lineBreak) {
    std::optional<forms::LinesOfTextBefore> before = box.LinesBefore(lineBreak);
    if (!before || 2 * before->order->numbers.size() < before->order->base->starts.size())
        return std::nullopt;
    return before;
}

// A filter on the lines of `box` where they lie, a block of lines at a time, each block a
// document of its own for the engine: a filter keeps or drops each line by its key alone, so
// the lines kept, numbered in the whole text, are those that the whole text's filter keeps.
// Nothing when the lines do not lie whole in the text the box was given.
std::optional<JoinedLines> FilterWhereTheyLie(const forms::TextBox& box, QString& text,
                                              std::int32_t column, LineCommand command,
                                              std::u16string_view search, MatchMode mode,
                                              const LineLayout& layout) {
    JoinedLines kept;
    for (qint64 first = 0;; first += LinesPerFilterBlock) {
        std::optional<forms::LinesInText> block =
            box.LinesWhereTheyLie(layout.lineBreak, first, LinesPerFilterBlock);
        if (!block) return std::nullopt;
        if (first == 0) text = block->text;
        const bool last = static_cast<qint64>(block->lines.lines.size()) < LinesPerFilterBlock;
        kept.lastHasBreak = block->lines.endsWithBreak;
        LineTable table = RunLineCommandOnTable(std::move(block->lines), nullptr, column, command,
                                                search, mode, layout);
        JoinedLines part = TakeLinesOfJoin(table);
        kept.lines.insert(kept.lines.end(), part.lines.begin(), part.lines.end());
        for (const std::uint32_t number : part.lineNumbers)
            kept.lineNumbers.push_back(static_cast<std::uint32_t>(first) + number);
        if (last) return kept;
    }
}

}  // namespace

// The engine works on Text1's text itself, not on a copy: the table keeps the string alive,
// which Text1 and the history share and never change. A text without a final break is split
// as if it had one; Text1 is written only once, with the text as it ends up. Lines are split
// at the document's break and their columns counted in its encoding's cells; the filters test
// each key as the lines are split, and keep only the lines they keep.
//
// A filter reads Text1's lines where they lie, from its line index, when they lie whole in the
// text it was given: the result of an earlier command, which is lines of the text before that
// one, is then not gathered into a copy, which the history's text would stand beside. A filter
// reads each line once, so lines all over that text cost it little. A sort reads every key
// several times over, which on lines all over the text takes 2.5 times as long as gathering
// them first, so a sort, and a filter of a text edited inside its lines, gathers the text.
//
// A sort needs no table of lines: it ranks the keys alone, lets them go, and keeps only the
// order of the lines, which Text1 takes as the order of its own lines. So the sort's peak holds
// the text, its index, the keys and the ranking, never a second list of a million lines.
void FrmMain::RunLineCommand(LineCommand command) {
    // Before a sort's table and keys, what the last steps freed.
    if (!IsFilter(command)) ReturnFreedMemory();
    const LineLayout layout = LayoutOf(CurrentDocumentForm);
    const std::int32_t column = ColumnOfCaption(Label2->Caption().toStdU16String());
    // The text of a code page 932 or EUC-JP document holds the code page's look-alikes: 〜 typed
    // finds the file's ～.
    std::u16string search = SearchText().toStdU16String();
    if (IsJapaneseCodePage(CurrentDocumentForm.encoding)) search = WithCodePageLookAlikes(search);
    const std::optional<forms::LinesOfTextBefore> before =
        MostLinesBefore(*Text1, layout.lineBreak);
    if (!IsFilter(command) && before) {
        OrderOfLines = SortLinesOfText(Utf16View(before->text), before->order->numbers,
                                       before->endsWithBreak, column, command, layout);
        return;
    }
    if (!IsFilter(command) && Text1->Break() == layout.lineBreak) {
        // A sort keeps only the order of the lines: Text1 knows where each starts.
        const QString text = Text1->Text();
        OrderOfLines = SortLinesOfText(Utf16View(text), column, command, layout);
        return;
    }
    if (before) {
        OrderOfLines = FilterInOrder(*before, column, command, search, SelectedMatchMode(), layout);
        return;
    }
    if (IsFilter(command)) {
        QString text;
        FilteredLines =
            FilterWhereTheyLie(*Text1, text, column, command, search, SelectedMatchMode(), layout);
        if (FilteredLines) {
            TableText = std::make_shared<const QString>(std::move(text));
            return;
        }
    }
    TableText = std::make_shared<const QString>(Text1->Text());
    Table = RunLineCommandOnTable(Utf16View(*TableText), TableText, column, command, search,
                                  SelectedMatchMode(), layout);
}

// Text1 takes the result as the lines of the text before the command, where they lie: no
// joined copy is made, so the old text and the result take little more than the old text
// alone. Every command builds the table afresh, so it is let go as soon as its work is done:
// the keys before Text1 takes the lines, which it reads alone, and the rest after. What the
// sort or filter freed goes back to the system first. A sort's order goes to Text1 as it is.
void FrmMain::JoinLineTable() {
    if (OrderOfLines) {
        ReturnFreedMemory();
        SortedLineOrder order = std::move(*OrderOfLines);
        OrderOfLines.reset();
        return WriteText1(std::move(order));
    }
    if (FilteredLines) {
        JoinedLines lines = std::move(*FilteredLines);
        FilteredLines.reset();
        WriteText1(*TableText, std::move(lines));
        TableText.reset();
        return;
    }
    ReleaseKeys(Table);
    ReturnFreedMemory();
    WriteText1(*TableText, TakeLinesOfJoin(Table));
    Table = {};
    TableText.reset();
}

}  // namespace tavisk
