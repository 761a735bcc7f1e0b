#include "core/ansi_lines.h"

#include <bit>
#include <cstring>

#include "core/fresh_memory.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tavisk {
namespace {

constexpr std::size_t Block = 64;

// Which of the 64 bytes from `in` on are `byte`.
std::uint64_t BytesEqual(const unsigned char* in, unsigned char byte) {
#if defined(__SSE2__)
    const __m128i wanted = _mm_set1_epi8(static_cast<char>(byte));
    std::uint64_t found = 0;
    for (unsigned k = 0; k < Block; k += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + k));
        found |= std::uint64_t{static_cast<std::uint16_t>(
                     _mm_movemask_epi8(_mm_cmpeq_epi8(bytes, wanted)))}
                 << k;
    }
    return found;
#else
    std::uint64_t found = 0;
    for (unsigned k = 0; k < Block; ++k) found |= std::uint64_t{in[k] == byte} << k;
    return found;
#endif
}

// Calls found(at) for the place of every break (CR LF, or LF alone) in the document, in
// order. The bytes are read 64 at a time: a line of the usual length costs a few
// instructions, not a call to look for its break.
template <typename Found>
void ForEachBreak(std::string_view document, LineBreak lineBreak, Found&& found) {
    const auto* const data = reinterpret_cast<const unsigned char*>(document.data());
    const std::size_t size = document.size();
    const bool crLf = lineBreak == LineBreak::CrLf;
    std::size_t at = 0;
    // A CR LF may straddle two blocks: the LF at the start of the next block counts for the
    // CR at the end of this one.
    for (; at + Block < size; at += Block) {
        const std::uint64_t feeds = BytesEqual(data + at, '\n');
        std::uint64_t breaks = feeds;
        if (crLf) {
            breaks = BytesEqual(data + at, '\r') &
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

}  // namespace

AnsiLines SplitAnsiLines(std::string_view document, LineBreak lineBreak, std::size_t textStart) {
    AnsiLines split;
    const std::string_view text = document.substr(textStart);
    const std::size_t breakSize = LineBreakBytes(lineBreak).size();
    // Room for exactly the lines there are: a vector that grows by doubling would hold, for
    // short lines, up to three times the table while it moves.
    std::size_t breaks = 0;
    ForEachBreak(text, lineBreak, [&](std::size_t) { ++breaks; });
    split.lines.reserve(breaks + 1);
    AdviseLargePagesForReserve(split.lines);
    std::size_t lineStart = textStart;
    ForEachBreak(text, lineBreak, [&](std::size_t at) {
        split.lines.push_back({lineStart, textStart + at - lineStart});
        lineStart = textStart + at + breakSize;
    });
    split.breakAdded = !text.ends_with(LineBreakBytes(lineBreak));
    if (split.breakAdded) split.lines.push_back({lineStart, document.size() - lineStart});
    return split;
}

}  // namespace tavisk
