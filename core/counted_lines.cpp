// SPDX-License-Identifier: MIT
#include "core/counted_lines.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <utility>

#include "core/byte_masks.h"
#include "core/document_lines.h"
#include "core/worker_threads.h"

namespace tavisk {
namespace {

// What one part of the text holds: its lines that a break ends, and its samples.
struct PartCount {
    std::size_t breaks = 0;
    std::vector<std::size_t> samples;
    std::size_t lastStart = 0;  // where its last line begins, in the document
};

// Counts the lines of document[from, to), which begins a line, while each is shorter than
// `shorterThan`; stops as soon as one is not, or another part has found one.
void CountPart(std::string_view document, std::size_t from, std::size_t to,
               std::string_view breakBytes, std::size_t shorterThan,
               std::atomic<bool>& longLineFound, PartCount& count) {
    const auto* const data = reinterpret_cast<const unsigned char*>(document.data());
    const ByteMasks& masks = ChosenByteMasks();
    std::array<std::size_t, 1024> starts;
    count.samples.push_back(from);
    std::size_t lineStart = from;
    for (std::size_t at = from; at < to;) {
        // Lines may be read up to where the part ends: the part's last break ends there.
        const ByteMasks::PlacesFound found = masks.PlacesOf(
            data, to, at, breakBytes, breakBytes.size(), starts.data(), starts.size());
        for (const std::size_t* s = starts.data(); s != found.written; ++s) {
            if (*s - lineStart - breakBytes.size() >= shorterThan) {
                longLineFound = true;
                return;
            }
            lineStart = *s;
            if (++count.breaks % CountedLines::SampleEvery == 0) count.samples.push_back(*s);
        }
        if (longLineFound.load(std::memory_order_relaxed)) return;
        at = found.stop;
    }
    count.lastStart = lineStart;
}

}  // namespace

std::optional<CountedLines> CountedLines::IfAllShorter(std::string_view document,
                                                       LineBreak lineBreak, std::size_t textStart,
                                                       std::size_t shorterThan, std::size_t parts) {
    const std::string_view breakBytes = LineBreakBytes(lineBreak);
    const std::string_view text = document.substr(textStart);
    // The usual document has a key on its first line: it is told at once, before any thread,
    // from no more bytes than the line may have.
    const std::size_t reach =
        shorterThan < text.size() ? shorterThan + breakBytes.size() : text.size();
    const std::size_t firstBreak = text.substr(0, reach).find(breakBytes);
    if ((firstBreak == text.npos ? reach : firstBreak) >= shorterThan) return std::nullopt;
    const std::vector<std::size_t> bounds = PartsEndingAtBreaks(text, lineBreak, parts);
    std::vector<PartCount> counts(bounds.size() - 1);
    std::atomic<bool> longLineFound = false;
    RunParts(counts.size(), [&](std::size_t p) {
        if (bounds[p] == bounds[p + 1]) return;
        CountPart(document, textStart + bounds[p], textStart + bounds[p + 1], breakBytes,
                  shorterThan, longLineFound, counts[p]);
    });
    if (longLineFound) return std::nullopt;
    std::vector<Part> kept;
    std::size_t count = 0;
    std::size_t lastStart = textStart;
    for (std::size_t p = 0; p < counts.size(); ++p) {
        if (bounds[p] == bounds[p + 1]) continue;
        kept.push_back({count, std::move(counts[p].samples)});
        count += counts[p].breaks;
        lastStart = counts[p].lastStart;
    }
    // A text that does not end with its break has one more line, which the split ends with an
    // added break; so has an empty text.
    if (!text.ends_with(breakBytes)) {
        if (document.size() - lastStart >= shorterThan) return std::nullopt;
        ++count;
    }
    if (kept.empty()) kept.push_back({0, {textStart}});
    return CountedLines(document, breakBytes, std::move(kept), count);
}

CountedLines::Reader::Reader(const CountedLines& lines, std::size_t line)
    : lines_(lines), line_(line) {
    if (line >= lines.count_) {
        start_ = searchedTo_ = lines.document_.size();
        return;
    }
    const auto part =
        std::upper_bound(lines.parts_.begin(), lines.parts_.end(), line,
                         [](std::size_t l, const Part& p) { return l < p.firstLine; }) -
        1;
    const std::size_t local = line - part->firstLine;
    start_ = searchedTo_ = part->samples[local / SampleEvery];
    line_ -= local % SampleEvery;
    for (std::size_t skip = local % SampleEvery; skip > 0; --skip) Next();
}

void CountedLines::Reader::FindMore() {
    const std::string_view document = lines_.document_;
    if (searchedTo_ == document.size()) return;
    const ByteMasks::PlacesFound found = ChosenByteMasks().PlacesOf(
        reinterpret_cast<const unsigned char*>(document.data()), document.size(), searchedTo_,
        lines_.breakBytes_, lines_.breakBytes_.size(), found_.data(), found_.size());
    next_ = 0;
    foundCount_ = static_cast<std::size_t>(found.written - found_.data());
    searchedTo_ = found.stop;
}

}  // namespace tavisk
