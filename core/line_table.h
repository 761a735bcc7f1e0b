// SPDX-License-Identifier: MIT
#pragma once
// The line table: the lines of a document text and, beside each, its key (the line from the
// chosen byte column on). Every line command builds it afresh and joins it back into text.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/joined_lines.h"
#include "core/line_layout.h"
#include "core/text_lines.h"

namespace tavisk {

// Callers outside core/ use the table only through the functions of the engine and read it
// through its own; its fields are the engine's business (line_table_fields.h). Lines and keys
// are views, so that building, sorting and
// filtering a million lines moves small views rather than allocating and freeing strings. What
// they point into is never changed while the table lives, and is shared by copies of the table,
// so moving or copying a table keeps every view valid.
//
// A key whose column falls on the second byte of a two-byte character is held as a view of
// its line too, from that character on, and marked in KeyShifted: its text is what
// AppendShiftedKey makes of the view (KeyOf gives it). So the keys of a document take no copy
// of its text, whatever the column.
class LineTable {
public:
    struct Fields {
        std::vector<std::u16string_view> Lines;  // the lines without breaks, then one empty
                                                 // remainder
        std::vector<std::u16string_view> Keys;   // Keys[i] belongs to Lines[i], 0..LastLineIndex
        std::vector<bool> KeyShifted;            // empty when no key is shifted, else one per key
        // Empty, or for each line but the remainder the number of its line in the text the
        // table was built from (0 for the first): where a sort or filter took each line from.
        std::vector<std::uint32_t> LineNumbers;
        std::int32_t LastLineIndex = 0;
        bool BreakAdded = false;  // the text did not end with its break: the build went on as
                                  // if it did
        LineBreak Break = LineBreak::CrLf;     // what the lines were split at and are joined with
        std::shared_ptr<const void> LineText;  // what Lines (and most keys) point into
        std::shared_ptr<const std::u16string> KeyText;  // the keys not part of their line
    };

    const std::vector<std::u16string_view>& Lines() const { return fields_.Lines; }
    const std::vector<std::u16string_view>& Keys() const { return fields_.Keys; }
    const std::vector<bool>& KeyShifted() const { return fields_.KeyShifted; }
    const std::vector<std::uint32_t>& LineNumbers() const { return fields_.LineNumbers; }
    std::int32_t LastLineIndex() const { return fields_.LastLineIndex; }
    bool BreakAdded() const { return fields_.BreakAdded; }
    LineBreak Break() const { return fields_.Break; }

private:
    // The engine's one way in (line_table_fields.h).
    friend Fields& FieldsOf(LineTable& table);
    friend const Fields& FieldsOf(const LineTable& table);
    Fields fields_;
};

// Splits `text` at the layout's line break (as if one were appended when the text does not end
// with it) and cuts each line's key at the column (1 or more), counted in the layout's cells.
LineTable BuildLineTable(std::u16string text, std::int32_t column, const LineLayout& layout = {});

// The same at the column that `columnCaption` holds, as the window's column label shows it
// (decimal; anything that is not a whole number of at least 1 counts as column 1).
LineTable BuildLineTable(std::u16string text, std::u16string_view columnCaption,
                         const LineLayout& layout = {});

// The same over a text that the table does not copy: its lines point into `text`, which
// `owner` keeps alive, unchanged, for as long as the table or a copy of it lives.
LineTable BuildLineTable(std::u16string_view text, std::shared_ptr<const void> owner,
                         std::int32_t column, const LineLayout& layout = {});
LineTable BuildLineTable(std::u16string_view text, std::shared_ptr<const void> owner,
                         std::u16string_view columnCaption, const LineLayout& layout = {});

// The same over the lines of a text where they lie, which `owner` keeps alive: the table that
// splitting the text at the layout's break gives, its lines taken over from `lines`.
LineTable BuildLineTable(TextLines&& lines, std::shared_ptr<const void> owner, std::int32_t column,
                         const LineLayout& layout = {});

// The table that BuildLineTable(text, owner, column, layout) gives without its lines: Lines
// is empty, the keys, their marks, BreakAdded and LastLineIndex are as there. For a sort that
// keeps only the order of the lines, which a caller that knows where each line starts puts
// together itself: a large document's lines are then not held twice.
LineTable BuildKeyTable(std::u16string_view text, std::shared_ptr<const void> owner,
                        std::int32_t column, const LineLayout& layout = {});

enum class MatchMode : int;  // key_filter.h

// The table that BuildLineTable(document, owner, column, layout) followed by
// ExtractMatches (keepMatching) or DeleteMatches gives, without its keys: each line's key is
// cut, tested and let go, so that the keys of a large document are never held all at once.
// The view of a key that is part of its line is tested where it stands.
LineTable BuildFilteredLineTable(std::u16string_view document, std::shared_ptr<const void> owner,
                                 std::int32_t column, std::u16string_view searchText,
                                 MatchMode matchMode, bool keepMatching,
                                 const LineLayout& layout = {});
LineTable BuildFilteredLineTable(TextLines&& lines, std::shared_ptr<const void> owner,
                                 std::int32_t column, std::u16string_view searchText,
                                 MatchMode matchMode, bool keepMatching,
                                 const LineLayout& layout = {});

// Lets go of the keys, and of what only they point into, once the sort or filter has used
// them: the join reads the lines alone.
void ReleaseKeys(LineTable& table);

// The text of key i: Keys[i] itself, or the shifted key it holds, made in `scratch`.
std::u16string_view KeyOf(const LineTable& table, std::size_t i, std::u16string& scratch);

// Joins the lines with the table's break and removes the one the build appended. Clears
// BreakAdded.
std::u16string JoinLineTable(LineTable& table);

// The length of the text that JoinLineTable gives, and the join into storage of the caller's
// that has room for that many code units.
std::size_t JoinedLength(const LineTable& table);
void JoinLineTableInto(LineTable& table, char16_t* out);

// The lines of the text that the join gives (joined_lines.h), taken out of the table, which is
// left without them.
JoinedLines TakeLinesOfJoin(LineTable& table);

// A table of the given lines, with the trailing empty element, and keys (one for each line),
// holding the strings itself: for tables that do not come from a document text.
LineTable LineTableOf(const std::vector<std::u16string>& lines,
                      const std::vector<std::u16string>& keys);

}  // namespace tavisk
