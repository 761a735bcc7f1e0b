// SPDX-License-Identifier: MIT
#pragma once
// The bytes a line must hold for its folded key (folded_text.h) to hold a folded search text:
// the forms of every character whose fold brings in the text's first letter.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "core/document_form.h"

namespace tavisk {

// Every form, in the encoding's bytes, of the characters c for which the canonical
// decomposition of FoldedText(c) holds the base letter of `folded`'s first character (a key
// folds a character at a time, and composes a letter only with the marks after it, so that a
// folded key holding `folded` holds that letter from one such c). UTF-8 forms more than `most`
// are given as fewer byte strings, each the start of some of them. UTF-16 forms are a
// character's units in the encoding's byte order. Empty when `folded` is empty, when the code
// page 932, EUC-JP or UTF-16 forms are more than `most`, or the UTF-8 byte strings more than
// twice that: then every line has to be folded.
std::vector<std::string> FoldProducerForms(std::u16string_view folded, TextEncoding encoding,
                                           std::size_t most);

}  // namespace tavisk
