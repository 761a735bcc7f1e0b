// SPDX-License-Identifier: MIT
#pragma once
// ExtractMatches and DeleteMatches on the bytes of an EUC-JP, UTF-8 or UTF-16 document: the
// lines that the filter on the decoded text keeps, each with the very bytes it was read with.
// The bytes that every matching key holds are looked for in the whole document at once, not
// line by line; only the lines where they stand are looked at, and most of those are decided
// on their bytes: a key is decoded only where its bytes cannot tell.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>

#include "core/document_form.h"
#include "core/key_filter.h"

namespace tavisk {

struct EncodedFilter {
    TextEncoding encoding = TextEncoding::Utf8;  // not code page 932
    std::string_view lineBreak;                  // what ends a line, in the encoding
    std::size_t textStart = 0;  // the bytes before it, a byte-order mark, go out first
    std::int32_t column = 1;    // the cell column where keys begin, 1 or more
    std::u16string_view searchText;
    MatchMode matchMode = MatchMode::Contains;  // one of the four
    bool keepMatching = true;                   // ExtractMatches; DeleteMatches keeps the others
    // The bytes that every key holding the search text holds, at a character's start and, in
    // UTF-16, at a whole unit: its characters' one form each. Not empty.
    std::string_view required;
};

// Hands the kept lines to `write` in pieces, in order, each but the last line of a document
// without a final break followed by the break (the join's rule). The document is split into
// parts of at least `bytesPerPart` bytes, one per core, worked on at once.
void WriteFilteredEncoded(std::string_view document, const EncodedFilter& filter,
                          std::size_t bytesPerPart,
                          const std::function<void(std::string_view)>& write);

}  // namespace tavisk
