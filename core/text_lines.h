// SPDX-License-Identifier: MIT
#pragma once
// The lines of a text that does not lie in one string, each where it lies: what a line command
// can build its table from instead of splitting a string (BuildLineTable).
#include <string_view>
#include <vector>

namespace tavisk {

// The lines that splitting the text at its break gives, in the text's order, without their
// breaks: a text that ends with its break has no line after it, the empty text one empty line.
// Each line is followed where it lies by the break, or ends where its text ends.
struct TextLines {
    std::vector<std::u16string_view> lines;
    bool endsWithBreak = false;
};

}  // namespace tavisk
