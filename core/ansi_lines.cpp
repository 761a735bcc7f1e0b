#include "core/ansi_lines.h"

#include <algorithm>
#include <cstring>

#include "core/fresh_memory.h"

namespace tavisk {

AnsiLines SplitAnsiLines(std::string_view document) {
    AnsiLines split;
    // Room for exactly as many lines as there can be: a vector that grows by doubling would
    // hold, for short lines, up to three times the table while it moves.
    const auto feeds = static_cast<std::size_t>(std::count(document.begin(), document.end(), '\n'));
    split.lines.reserve(feeds + 1);
    AdviseLargePagesForReserve(split.lines);
    const char* const data = document.data();
    const char* const end = data + document.size();
    std::size_t lineStart = 0;
    for (const char* p = data; p != end;) {
        const auto* cr = static_cast<const char*>(std::memchr(p, '\r', end - p));
        if (cr == nullptr) break;
        p = cr + 1;
        if (p == end || *p != '\n') continue;
        const auto at = static_cast<std::size_t>(cr - data);
        split.lines.push_back({lineStart, at - lineStart});
        lineStart = at + AnsiLineBreak.size();
        ++p;
    }
    split.breakAdded = !document.ends_with(AnsiLineBreak);
    if (split.breakAdded) split.lines.push_back({lineStart, document.size() - lineStart});
    return split;
}

}  // namespace tavisk
