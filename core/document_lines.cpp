// SPDX-License-Identifier: MIT
#include "core/document_lines.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <utility>
#include <vector>

#include "core/byte_masks.h"
#include "core/fresh_memory.h"
#include "core/worker_threads.h"

namespace tavisk {
namespace {

constexpr std::size_t Block = 64;
// The fewest bytes worth a thread of their own.
constexpr std::size_t BytesPerPart = std::size_t{4} << 20;

// Calls found(at) for the place of every break (CR LF, or LF alone) in the document, in
// order. The bytes are read 64 at a time: a line of the usual length costs a few
// instructions, not a call to look for its break.
template <typename Found>
void ForEachBreak(std::string_view document, LineBreak lineBreak, Found&& found) {
    const auto* const data = reinterpret_cast<const unsigned char*>(document.data());
    const std::size_t size = document.size();
    const bool crLf = lineBreak == LineBreak::CrLf;
    const ByteMasks& masks = ChosenByteMasks();
    std::size_t at = 0;
    // A CR LF may straddle two blocks: the LF at the start of the next block counts for the
    // CR at the end of this one.
    for (; at + Block < size; at += Block) {
        const std::uint64_t feeds = masks.Equal64(data + at, '\n');
        std::uint64_t breaks = feeds;
        if (crLf) {
            breaks = masks.Equal64(data + at, '\r') &
                     (feeds >> 1 | std::uint64_t{data[at + Block] == '\n'} << (Block - 1));
        }
        for (; breaks != 0; breaks &= breaks - 1) {
            found(at + static_cast<std::size_t>(std::countr_zero(breaks)));
        }
    }
    for (; at < size; ++at) {
        if (crLf ? data[at] == '\r' && at + 1 < size && data[at + 1] == '\n' : data[at] == '\n') {
            found(at);
        }
    }
}

// Where the part of `text` that ends near `nominal` ends: just after the first break that ends
// there or later, or at the end. No break then lies across two parts.
std::size_t PartEnd(std::string_view text, LineBreak lineBreak, std::size_t nominal) {
    for (std::size_t at = nominal; at < text.size(); ++at) {
        at = text.find('\n', at);
        if (at == std::string_view::npos) break;
        if (lineBreak == LineBreak::Lf || (at > 0 && text[at - 1] == '\r')) return at + 1;
    }
    return text.size();
}

}  // namespace

DocumentLines SplitDocumentLines(std::string_view document, LineBreak lineBreak,
                                 std::size_t textStart, std::size_t parts) {
    const std::string_view text = document.substr(textStart);
    const std::size_t breakSize = LineBreakBytes(lineBreak).size();
    if (parts == 0) parts = PartsFor(text.size(), BytesPerPart);
    // Each part of the text ends after a break, and its lines go to their places in the table
    // side by side with the other parts'.
    std::vector<std::size_t> partStart(parts + 1, text.size());
    partStart[0] = 0;
    for (std::size_t p = 1; p < parts; ++p) {
        partStart[p] =
            std::max(partStart[p - 1], PartEnd(text, lineBreak, text.size() * p / parts));
    }
    const auto partText = [&](std::size_t p) {
        return text.substr(partStart[p], partStart[p + 1] - partStart[p]);
    };
    // Room for exactly the lines there are: a vector that grows by doubling would hold, for
    // short lines, up to three times the table while it moves.
    std::vector<std::size_t> firstLine(parts + 1, 0);
    RunParts(parts, [&](std::size_t p) {
        std::size_t breaks = 0;
        ForEachBreak(partText(p), lineBreak, [&](std::size_t) { ++breaks; });
        firstLine[p + 1] = breaks;
    });
    for (std::size_t p = 0; p < parts; ++p) firstLine[p + 1] += firstLine[p];
    const bool breakAdded = !text.ends_with(LineBreakBytes(lineBreak));
    // The first line begins at the text; every break begins the next line, and the last break
    // ends the text unless one is added after it.
    std::vector<std::size_t> starts;
    starts.reserve(firstLine[parts] + 2);
    AdviseLargePagesForReserve(starts);
    starts.resize(firstLine[parts] + 1);
    starts[0] = textStart;
    RunParts(parts, [&](std::size_t p) {
        std::size_t* out = starts.data() + firstLine[p] + 1;
        const std::size_t partFrom = textStart + partStart[p];
        ForEachBreak(partText(p), lineBreak,
                     [&](std::size_t at) { *out++ = partFrom + at + breakSize; });
    });
    if (breakAdded) starts.push_back(document.size() + breakSize);
    return DocumentLines(std::move(starts), breakSize, breakAdded);
}

DocumentLines SplitRecords(std::string_view document, std::size_t textStart) {
    std::vector<std::size_t> starts{textStart};
    for (std::size_t at = document.find('\0', textStart); at != document.npos;
         at = document.find('\0', at + 1)) {
        starts.push_back(at + 1);
    }
    const bool endAdded = starts.back() != document.size() || document.size() == textStart;
    if (endAdded) starts.push_back(document.size() + 1);
    return DocumentLines(std::move(starts), 1, endAdded);
}

}  // namespace tavisk
