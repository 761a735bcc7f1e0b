// SPDX-License-Identifier: MIT
#pragma once
// ExtractMatches and DeleteMatches on a document's code page 932 bytes: the lines that the
// filter on the decoded text keeps, each with the very bytes it was read with. Few keys are
// decoded: the bytes that the search text can be read from are looked for first, and only a
// line where they stand within its key, or a line whose key decodes to other bytes than it has
// (a duplicate code in its other form), is decoded and matched. Every other line is known not
// to match.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>

#include "core/key_filter.h"
#include "core/key_selection.h"

namespace tavisk {

struct AnsiFilter {
    std::string_view lineBreak;  // what ends a line in the document
    std::int32_t column = 1;     // the byte column where keys begin, 1 or more
    std::u16string_view searchText;
    MatchMode matchMode = MatchMode::Contains;
    bool keepMatching = true;  // ExtractMatches; DeleteMatches keeps the others
    // When given, the key as the command-line tool's options cut it instead, columns `column`
    // on or fields (then `column` is 1). Fields are cut in the bytes as they stand, which the
    // separator splits as it does their encoded form only when it has no duplicate code
    // (SplitsAsEncoded).
    const KeySelection* keys = nullptr;
};

// Hands the kept lines to `write` in pieces, in order, each but the last line of a document
// without a final break followed by the break (the join's rule). The document is split into
// parts of at least `bytesPerPart` bytes, one per core, worked on at once; the first part's
// lines go out as they are found, the others' once the parts before them are out.
void WriteFilteredAnsi(std::string_view document, const AnsiFilter& filter,
                       std::size_t bytesPerPart,
                       const std::function<void(std::string_view)>& write);

}  // namespace tavisk
