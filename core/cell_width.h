#pragma once
// The cells of the text grid that a character takes. A line's columns are counted in these
// cells, on screen and for a key alike: in a code page 932 document a cell is a byte of the
// character's code page 932 form, and a UTF-8 document is laid on the same grid, so that the
// same text looks and cuts the same in either encoding.
#include <cstdint>

namespace tavisk {

enum class CellRule : std::uint8_t {
    // The bytes of the character's code page 932 form: 1 or 2, and 1 for the "?" that a
    // character without a form is written as.
    CodePage932,
    // The bytes of its code page 932 form where code page 932 holds it exactly; otherwise 2
    // for an East Asian Wide or Fullwidth character and 1 for any other.
    Utf8,
};

// The cells of the code point c (a whole character: a surrogate pair is one code point; a
// lone surrogate, a byte escape among them, is a character of its own).
int CellsOf(char32_t c, CellRule rule);

}  // namespace tavisk
