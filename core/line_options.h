// SPDX-License-Identifier: MIT
#pragma once
// What the command-line tool adds to a line command beyond the window's column: a key that
// ends before its line does, fields, a numeric, stable or unique sort, matching that folds
// case and width or reads the search text as a regular expression, and records that end at
// NUL. Without any of them, a command is the window's command on the bytes.
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

namespace tavisk {

inline constexpr std::int32_t ToLineEnd = std::numeric_limits<std::int32_t>::max();

// The key as columns first..last of the line, both included, counted as the window counts
// columns; `last` ToLineEnd: to the end of the line.
struct KeyColumns {
    std::int32_t first = 1;
    std::int32_t last = ToLineEnd;
};

// The key as fields first..last of the line, the separators between them included; `last`
// ToLineEnd: to the end of the line. The line is cut at every separator, with no quoting.
struct KeyFields {
    char32_t separator = U'\t';
    std::int32_t first = 1;
    std::int32_t last = ToLineEnd;
};

struct LineOptions {
    KeyColumns columns;
    std::optional<KeyFields> fields;  // instead of the columns
    // Sorts.
    bool numeric = false;  // by the key's leading number first (numeric_key.h)
    bool stable = false;   // equal keys keep their input order
    bool unique = false;   // of equal keys only the first in the input is written
    // Filters.
    bool ignoreCase = false;         // key and search text folded first (folded_text.h)
    bool regularExpression = false;  // the search text is an ICU regular expression
    // Records end at NUL instead of the document's line break.
    bool zeroTerminated = false;

    // Whether the window's own command on the bytes does it: a key from a column to the end
    // of its line, and nothing else.
    bool AsTheWindow() const {
        return columns.last == ToLineEnd && !fields && !numeric && !stable && !unique &&
               !ignoreCase && !regularExpression && !zeroTerminated;
    }
};

}  // namespace tavisk
