#pragma once
// The lines of a document's ANSI form (code page 932 bytes), worked on as bytes. They are split
// at CR LF as BuildLineTable splits the decoded text: no byte of a two-byte character is CR or
// LF, and a lead byte before CR is a byte on its own, so the two splits agree line for line.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace tavisk {

inline constexpr std::string_view AnsiLineBreak = "\r\n";

struct AnsiLine {
    std::size_t start;   // in the document
    std::size_t length;  // without its CR LF
};

struct AnsiLines {
    std::vector<AnsiLine> lines;
    // The document does not end with CR LF: its last line has none, and BuildLineTable would
    // have appended one.
    bool breakAdded = false;
};

AnsiLines SplitAnsiLines(std::string_view document);

// The key of a line whose bytes are in their encoded form: its bytes from the byte column on,
// which decoded on their own are what BuildLineTable cuts from the decoded line.
inline std::string_view KeyBytesOf(std::string_view line, std::int32_t column) {
    const auto skipped = static_cast<std::size_t>(column - 1);
    return skipped < line.size() ? line.substr(skipped) : std::string_view();
}

}  // namespace tavisk
