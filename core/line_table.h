#pragma once
// The line table: the lines of a document text and, beside each, its key (the line from the
// chosen byte column on). Every line command builds it afresh and joins it back into text.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tavisk {

// Callers outside core/ use the table only through the functions of the engine; its field
// types are the engine's own business.
struct LineTable {
    std::vector<std::u16string> Lines;  // the lines without breaks, then one empty remainder
    std::vector<std::u16string> Keys;   // Keys[i] belongs to Lines[i], 0..LastLineIndex
    std::int32_t LastLineIndex = 0;
    bool BreakAdded = false;  // the CR LF at the end of the text was appended by the build
};

// Splits `text` at CR LF (appending one when the text does not end with it) and cuts each
// line's key at the column that `columnCaption` holds (decimal; anything that is not a whole
// number of at least 1 counts as column 1).
LineTable BuildLineTable(std::u16string text, std::u16string_view columnCaption);

// Joins the lines with CR LF and removes the break the build appended. Clears BreakAdded.
std::u16string JoinLineTable(LineTable& table);

}  // namespace tavisk
