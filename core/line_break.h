// SPDX-License-Identifier: MIT
#pragma once
// A document's line break: CR LF, or LF alone for a text that holds an LF and no CR at all (the
// usual form of a text file on this platform). Lines are split and joined at the document's
// break; in a CR LF document a lone CR or LF is a character of its line, and in an LF
// document so is every CR.
#include <cstdint>
#include <string_view>

namespace tavisk {

enum class LineBreak : std::uint8_t { CrLf, Lf };

// LF for a text that holds at least one LF and no CR, else CR LF. Works for bytes of an
// ASCII-compatible encoding as well as for UTF-16 text.
template <typename Char>
LineBreak DetectLineBreak(std::basic_string_view<Char> text) {
    if (text.find(Char('\r')) != text.npos) return LineBreak::CrLf;
    return text.find(Char('\n')) != text.npos ? LineBreak::Lf : LineBreak::CrLf;
}

inline std::u16string_view LineBreakText(LineBreak lineBreak) {
    return lineBreak == LineBreak::Lf ? std::u16string_view(u"\n") : std::u16string_view(u"\r\n");
}

}  // namespace tavisk
