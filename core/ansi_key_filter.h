// SPDX-License-Identifier: MIT
#pragma once
// ExtractMatches and DeleteMatches on a document's code page 932 bytes, with the result that
// decoding the bytes, the filter on the text and encoding give. Few keys are decoded: the bytes
// that the search text can be read from are looked for first, and only a line where they stand
// within its key, or a line that encoding would change (a duplicate code in its other form), is
// decoded and matched. Every other line is known not to match, and is moved as it stands.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>

#include "core/key_filter.h"

namespace tavisk {

struct AnsiFilter {
    std::string_view lineBreak;  // what ends a line in the document
    std::int32_t column = 1;     // the byte column where keys begin, 1 or more
    std::u16string_view searchText;
    MatchMode matchMode = MatchMode::Contains;
    bool keepMatching = true;  // ExtractMatches; DeleteMatches keeps the others
};

// Hands the kept lines to `write` in pieces, in order, each but the last line of a document
// without a final break followed by the break (the join's rule). The document is split into
// parts of at least `bytesPerPart` bytes, one per core, worked on at once; the first part's
// lines go out as they are found, the others' once the parts before them are out.
void WriteFilteredAnsi(std::string_view document, const AnsiFilter& filter,
                       std::size_t bytesPerPart,
                       const std::function<void(std::string_view)>& write);

}  // namespace tavisk
