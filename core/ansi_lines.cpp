#include "core/ansi_lines.h"

#include <cstring>

#include "core/fresh_memory.h"

namespace tavisk {

AnsiLines SplitAnsiLines(std::string_view document, LineBreak lineBreak, std::size_t textStart) {
    AnsiLines split;
    // Room for lines of 40 bytes; the vector grows for shorter ones.
    split.lines.reserve(document.size() / 40 + 16);
    AdviseLargePagesForReserve(split.lines);
    const std::string_view breakBytes = LineBreakBytes(lineBreak);
    const bool crLf = lineBreak == LineBreak::CrLf;
    const char* const data = document.data();
    const char* const end = data + document.size();
    std::size_t lineStart = textStart;
    // A CR LF is found by its CR, an LF alone by itself.
    for (const char* p = data + textStart; p != end;) {
        const auto* found = static_cast<const char*>(std::memchr(p, breakBytes[0], end - p));
        if (found == nullptr) break;
        p = found + 1;
        if (crLf && (p == end || *p != '\n')) continue;
        const auto at = static_cast<std::size_t>(found - data);
        split.lines.push_back({lineStart, at - lineStart});
        lineStart = at + breakBytes.size();
        p = data + lineStart;
    }
    split.breakAdded = !document.substr(textStart).ends_with(breakBytes);
    if (split.breakAdded) split.lines.push_back({lineStart, document.size() - lineStart});
    return split;
}

}  // namespace tavisk
