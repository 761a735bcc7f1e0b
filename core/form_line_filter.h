// SPDX-License-Identifier: MIT
#pragma once
// A filter under the command-line tool's options that looks for the bytes a matching key must
// hold (option_filter.h), run on the document's bytes without splitting them into lines first:
// the bytes are looked through for the forms, and only a line where one stands is found and
// asked of. Every other line is decided at once, a run of them at a time: an extract drops
// it, a delete keeps it where it stands.
#include <cstddef>
#include <functional>
#include <string_view>

#include "core/option_filter.h"

namespace tavisk {

// The kept lines of `text` (the lines, after any byte-order mark), each ended by `lineBreak`
// but the last one of a text that does not end with it (the join's rule), handed to `write` in
// pieces, in order. `filter` must look for forms (LooksForForms). The text is whole units of
// `unitSize` bytes (2 for UTF-16), and a break stands only at a unit. The text is split into
// parts of at least `bytesPerPart` bytes, one per core, worked on at once.
void WriteFilteredByForms(std::string_view text, std::string_view lineBreak, std::size_t unitSize,
                          const OptionFilter& filter, bool keepMatching, std::size_t bytesPerPart,
                          const std::function<void(std::string_view)>& write);

}  // namespace tavisk
