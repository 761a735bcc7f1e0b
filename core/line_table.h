#pragma once
// The line table: the lines of a document text and, beside each, its key (the line from the
// chosen byte column on). Every line command builds it afresh and joins it back into text.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/line_layout.h"

namespace tavisk {

// The characters that a table's lines and keys point into. Never changed once the table is
// built, and shared by copies of the table, so moving or copying a table keeps every view valid.
struct LineTableText {
    std::u16string Document;  // the document text, with the CR LF the build appended
    std::u16string Other;     // keys (and lines) that are not part of the document text
};

// Callers outside core/ use the table only through the functions of the engine; its field
// types are the engine's own business. Lines and keys are views, so that building, sorting and
// filtering a million lines moves small views rather than allocating and freeing strings.
struct LineTable {
    std::vector<std::u16string_view> Lines;  // the lines without breaks, then one empty remainder
    std::vector<std::u16string_view> Keys;   // Keys[i] belongs to Lines[i], 0..LastLineIndex
    std::int32_t LastLineIndex = 0;
    bool BreakAdded = false;  // the break at the end of the text was appended by the build
    LineBreak Break = LineBreak::CrLf;          // what the lines were split at and are joined with
    std::shared_ptr<const LineTableText> Text;  // what Lines and Keys point into
};

// Splits `text` at the layout's line break (appending one when the text does not end with it)
// and cuts each line's key at the column that `columnCaption` holds (decimal; anything that is
// not a whole number of at least 1 counts as column 1), counted in the layout's cells.
LineTable BuildLineTable(std::u16string text, std::u16string_view columnCaption,
                         const LineLayout& layout = {});

// Joins the lines with the table's break and removes the one the build appended. Clears
// BreakAdded.
std::u16string JoinLineTable(LineTable& table);

// A table of the given lines, with the trailing empty element, and keys (one for each line),
// holding the strings itself: for tables that do not come from a document text.
LineTable LineTableOf(const std::vector<std::u16string>& lines,
                      const std::vector<std::u16string>& keys);

}  // namespace tavisk
