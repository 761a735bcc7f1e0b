// SPDX-License-Identifier: MIT
#pragma once
// A sort's result when every key is equal, as when the column lies beyond every line: the
// lines in the order the partition steps leave equal keys (equal_keys_order.h), read straight
// from the document. No line is ranked, and no table of every line or of the order is made.
#include <cstddef>
#include <functional>
#include <string_view>

#include "core/counted_lines.h"

namespace tavisk {

// Hands the lines on to `write` in pieces of about linesPerPiece lines, in order, each with the
// break that follows it in the document: the last line, which has none when the document does
// not end with its break, is always the last to go out. Pieces are gathered on as many threads
// as lines come to linesPerPart (PartsFor).
void WriteInEqualKeysOrder(const CountedLines& lines, std::size_t linesPerPiece,
                           std::size_t linesPerPart,
                           const std::function<void(std::string_view)>& write);

}  // namespace tavisk
