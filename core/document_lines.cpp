// SPDX-License-Identifier: MIT
#include "core/document_lines.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "core/byte_masks.h"
#include "core/code_page_932.h"
#include "core/fresh_memory.h"
#include "core/utf8.h"
#include "core/worker_threads.h"

namespace tavisk {
namespace {

// The fewest bytes worth a thread of their own.
constexpr std::size_t BytesPerPart = std::size_t{4} << 20;
// The starts of a part's lines are gathered in pieces of this many before they go to their
// places in the table, whose size is known only once every part is read.
// Pieces of 8 MiB hold large pages: faulting a piece in 4 KiB at a time would cost as much as
// the second reading of the document that the pieces spare.
constexpr std::size_t StartsPerPiece = std::size_t{1} << 20;

struct StartsPiece {
    std::unique_ptr<std::size_t[]> starts;
    // The key start of the line that ends before each start, when the keys' starts are found.
    std::unique_ptr<std::uint32_t[]> keyStarts;
    // The key of that line, when the keys are cut.
    std::unique_ptr<ByteSpan[]> keys;
    std::size_t room = 0;
    std::size_t count = 0;
};

// Where the key from cell column `column` begins in a UTF-8 line, as DocumentLines holds it.
std::uint32_t Utf8KeyStart(const CodePage932& table, std::string_view line, std::int32_t column) {
    const std::string_view key = Utf8KeyBytesOf(table, line, column);
    if (key.empty()) return DocumentLines::NoKeyStart;
    const auto start = static_cast<std::size_t>(key.data() - line.data());
    return start < DocumentLines::FarKeyStart ? static_cast<std::uint32_t>(start)
                                              : DocumentLines::FarKeyStart;
}

// The breaks are looked for a window at a time, so that with keyColumn > 0 the lines that have
// ended are walked for their keys' starts while their bytes are still in the cache.
constexpr std::size_t BytesPerWindow = std::size_t{32} << 10;

// The start of the line after each break in `part`, which begins at `partFrom` in the
// document: the bytes are read once, 64 at a time, in one call of the SIMD level's search for
// each window. With keyColumn > 0, also the key start of each line that a break ends.
std::vector<StartsPiece> StartsAfterBreaks(std::string_view part, std::size_t partFrom,
                                           std::string_view breakBytes, std::int32_t keyColumn,
                                           const KeyCut* cut) {
    const auto* const data = reinterpret_cast<const unsigned char*>(part.data());
    const ByteMasks& masks = ChosenByteMasks();
    const CodePage932& table = CodePage932Table();
    std::vector<StartsPiece> pieces;
    std::size_t lineFrom = 0;  // where the line that the next break ends begins in the part
    for (std::size_t at = 0; at < part.size();) {
        if (pieces.empty() || pieces.back().room - pieces.back().count < 64) {
            // No more than one start a byte is left to find: a small part takes a small piece.
            const std::size_t room = std::min(StartsPerPiece, part.size() - at + 64);
            pieces.push_back(
                {std::make_unique_for_overwrite<std::size_t[]>(room), nullptr, nullptr, room, 0});
            AdviseLargePages(pieces.back().starts.get(), room * sizeof(std::size_t));
            if (keyColumn > 0) {
                pieces.back().keyStarts = std::make_unique_for_overwrite<std::uint32_t[]>(room);
                AdviseLargePages(pieces.back().keyStarts.get(), room * sizeof(std::uint32_t));
            }
            if (cut != nullptr)
                pieces.back().keys = std::make_unique_for_overwrite<ByteSpan[]>(room);
        }
        StartsPiece& piece = pieces.back();
        std::size_t* const out = piece.starts.get() + piece.count;
        // A break that begins in the window is found whole: the search reads its last bytes
        // beyond the window's end.
        const std::size_t windowEnd = std::min(part.size(), at + BytesPerWindow);
        const std::size_t searched = std::min(part.size(), windowEnd + breakBytes.size() - 1);
        const ByteMasks::PlacesFound found =
            masks.PlacesOf(data, searched, at, breakBytes, partFrom + breakBytes.size(), out,
                           piece.room - piece.count);
        const auto written = static_cast<std::size_t>(found.written - out);
        if (keyColumn > 0) {
            for (std::size_t k = 0; k < written; ++k) {
                const std::size_t next = out[k] - partFrom;
                piece.keyStarts[piece.count + k] = Utf8KeyStart(
                    table, part.substr(lineFrom, next - breakBytes.size() - lineFrom), keyColumn);
                lineFrom = next;
            }
        } else if (cut != nullptr) {
            for (std::size_t k = 0; k < written; ++k) {
                const std::size_t next = out[k] - partFrom;
                const std::string_view key =
                    (*cut)(part.substr(lineFrom, next - breakBytes.size() - lineFrom));
                piece.keys[piece.count + k] = {
                    partFrom + static_cast<std::size_t>(key.data() - part.data()), key.size()};
                lineFrom = next;
            }
        }
        piece.count += written;
        at = found.stop == searched ? windowEnd : found.stop;
    }
    return pieces;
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

std::vector<std::size_t> PartsEndingAtBreaks(std::string_view text, LineBreak lineBreak,
                                             std::size_t parts) {
    if (parts == 0) parts = PartsFor(text.size(), BytesPerPart);
    std::vector<std::size_t> partStart(parts + 1, text.size());
    partStart[0] = 0;
    for (std::size_t p = 1; p < parts; ++p) {
        partStart[p] =
            std::max(partStart[p - 1], PartEnd(text, lineBreak, text.size() * p / parts));
    }
    return partStart;
}

namespace {

DocumentLines SplitLines(std::string_view document, LineBreak lineBreak, std::size_t textStart,
                         std::int32_t keyColumn, std::size_t parts, const KeyCut* cut = nullptr,
                         std::vector<ByteSpan>* keys = nullptr) {
    const std::string_view text = document.substr(textStart);
    const std::size_t breakSize = LineBreakBytes(lineBreak).size();
    // Each part of the text ends after a break, and its lines go to their places in the table
    // side by side with the other parts'.
    const std::vector<std::size_t> partStart = PartsEndingAtBreaks(text, lineBreak, parts);
    parts = partStart.size() - 1;
    const auto partText = [&](std::size_t p) {
        return text.substr(partStart[p], partStart[p + 1] - partStart[p]);
    };
    std::vector<std::vector<StartsPiece>> pieces(parts);
    RunParts(parts, [&](std::size_t p) {
        pieces[p] = StartsAfterBreaks(partText(p), textStart + partStart[p],
                                      LineBreakBytes(lineBreak), keyColumn, cut);
    });
    std::size_t breaks = 0;
    for (const std::vector<StartsPiece>& part : pieces) {
        for (const StartsPiece& piece : part) breaks += piece.count;
    }
    const bool breakAdded = !text.ends_with(LineBreakBytes(lineBreak));
    // The first line begins at the text; every break begins the next line, and the last break
    // ends the text unless one is added after it. Room for exactly the lines there are: a
    // vector that grows by doubling would hold, for short lines, up to three times the table
    // while it moves. Each piece is let go as soon as it is in the table.
    std::vector<std::size_t> starts;
    starts.reserve(breaks + 2);
    AdviseLargePagesForReserve(starts);
    starts.push_back(textStart);
    std::vector<std::uint32_t> keyStarts;
    if (keyColumn > 0) {
        keyStarts.reserve(breaks + 1);
        AdviseLargePagesForReserve(keyStarts);
    }
    if (cut != nullptr) {
        keys->clear();
        keys->reserve(breaks + 1);
        AdviseLargePagesForReserve(*keys);
    }
    for (std::vector<StartsPiece>& part : pieces) {
        for (StartsPiece& piece : part) {
            starts.insert(starts.end(), piece.starts.get(), piece.starts.get() + piece.count);
            piece.starts.reset();
            if (keyColumn > 0) {
                keyStarts.insert(keyStarts.end(), piece.keyStarts.get(),
                                 piece.keyStarts.get() + piece.count);
                piece.keyStarts.reset();
            }
            if (cut != nullptr) {
                keys->insert(keys->end(), piece.keys.get(), piece.keys.get() + piece.count);
                piece.keys.reset();
            }
        }
    }
    if (breakAdded) {
        // The last line, which no break ends.
        if (keyColumn > 0) {
            keyStarts.push_back(
                Utf8KeyStart(CodePage932Table(), document.substr(starts.back()), keyColumn));
        }
        if (cut != nullptr) {
            const std::string_view key = (*cut)(document.substr(starts.back()));
            keys->push_back({static_cast<std::size_t>(key.data() - document.data()), key.size()});
        }
        starts.push_back(document.size() + breakSize);
    }
    DocumentLines lines(std::move(starts), breakSize, breakAdded);
    if (keyColumn > 0) lines.SetKeyStarts(keyColumn, std::move(keyStarts));
    return lines;
}

}  // namespace

DocumentLines SplitLinesCuttingKeys(std::string_view document, LineBreak lineBreak,
                                    std::size_t textStart, const KeyCut& cut,
                                    std::vector<ByteSpan>& keys, std::size_t parts) {
    return SplitLines(document, lineBreak, textStart, 0, parts, &cut, &keys);
}

DocumentLines SplitDocumentLines(std::string_view document, LineBreak lineBreak,
                                 std::size_t textStart, std::size_t parts) {
    return SplitLines(document, lineBreak, textStart, 0, parts);
}

DocumentLines SplitUtf8Lines(std::string_view document, LineBreak lineBreak, std::size_t textStart,
                             std::int32_t column, std::size_t parts) {
    return SplitLines(document, lineBreak, textStart, std::max(column, 1), parts);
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

std::vector<std::size_t> PartsAtLineStarts(std::string_view document, std::string_view lineBreak,
                                           std::size_t parts, std::size_t unitSize) {
    std::vector<std::size_t> bounds = {0};
    for (std::size_t part = 1; part < parts; ++part) {
        const std::size_t aim = std::max(document.size() / parts * part, bounds.back());
        std::size_t at = document.find(lineBreak, aim);
        while (at != std::string_view::npos && at % unitSize != 0)
            at = document.find(lineBreak, at + 1);
        if (at == std::string_view::npos) break;
        if (at + lineBreak.size() > bounds.back()) bounds.push_back(at + lineBreak.size());
    }
    if (bounds.back() < document.size() || bounds.size() == 1) bounds.push_back(document.size());
    return bounds;
}

}  // namespace tavisk
