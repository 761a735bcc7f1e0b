#include "core/ansi_line_command.h"

#include <algorithm>
#include <cstring>
#include <future>
#include <span>
#include <vector>

#include "core/ansi_lines.h"
#include "core/code_page_932.h"
#include "core/collation_table.h"
#include "core/column_caption.h"
#include "core/fresh_memory.h"
#include "core/key_filter.h"
#include "core/key_rank.h"
#include "core/partition_order.h"
#include "core/worker_threads.h"

namespace tavisk {
namespace {

// The document with its lines, each worked on where it stands.
struct Document {
    std::span<char> bytes;
    const AnsiLines& split;
    std::int32_t column;

    std::string_view View() const { return {bytes.data(), bytes.size()}; }
    std::string_view Line(std::size_t i) const {
        return View().substr(split.lines[i].start, split.lines[i].length);
    }
    // Where the bytes of the lines first..last-1 end: a part of the work reads no byte
    // beyond, where another part may be writing.
    std::size_t EndOfLines(std::size_t last) const {
        return last < split.lines.size() ? split.lines[last].start : bytes.size();
    }
    // The line's bytes in their encoded form, which it is given first. Bytes up to `end` may
    // be read.
    std::string_view EncodedLine(std::size_t i, std::size_t end) const {
        const AnsiLine& line = split.lines[i];
        WriteInEncodedForm(bytes.data() + line.start, line.length, end - line.start);
        return Line(i);
    }
    // Decodes the key of the line into `out` (room for its bytes); returns its end. Bytes up
    // to `end` may be read.
    char16_t* DecodeKey(std::string_view line, char16_t* out, std::size_t end) const {
        const std::string_view key = KeyBytesOf(line, column);
        if (key.empty()) return out;
        return DecodeInto(key, end - static_cast<std::size_t>(key.data() - bytes.data()), out);
    }
    // The i-th line of the document, or of a sort's result, is followed by CR LF: all but the
    // last one of a document that did not end with one.
    bool EndsWithBreak(std::size_t i) const {
        return !split.breakAdded || i + 1 != split.lines.size();
    }
};

// Line indexes first..last-1 for each part of the work.
struct LineRange {
    std::size_t first;
    std::size_t last;
};

std::vector<LineRange> PartsOfLines(std::size_t lines, const AnsiCommandTuning& tuning) {
    const std::size_t parts = PartsFor(lines, tuning.linesPerPart);
    std::vector<LineRange> ranges;
    for (std::size_t p = 0; p < parts; ++p)
        ranges.push_back({lines * p / parts, lines * (p + 1) / parts});
    return ranges;
}

// Puts every line in its encoded form, part by part.
void EncodeLines(const Document& document, const std::vector<LineRange>& parts) {
    RunParts(parts.size(), [&](std::size_t part) {
        const LineRange range = parts[part];
        const std::size_t partEnd = document.EndOfLines(range.last);
        for (std::size_t i = range.first; i < range.last; ++i) document.EncodedLine(i, partEnd);
    });
}

// Where the lines of a piece are read from, some lines ahead of the copy: the lines lie all
// over the document, and each would otherwise wait for memory.
void PrefetchLine(const Document& document, const std::vector<std::uint32_t>& order,
                  std::size_t k) {
#if defined(__GNUC__)
    constexpr std::size_t EntryAhead = 32;  // the line's place in the table, further ahead
    constexpr std::size_t BytesAhead = 16;  // its bytes, once that has arrived
    if (k + EntryAhead < order.size())
        __builtin_prefetch(&document.split.lines[order[k + EntryAhead]]);
    if (k + BytesAhead < order.size()) {
        __builtin_prefetch(document.bytes.data() +
                           document.split.lines[order[k + BytesAhead]].start);
    }
#else
    (void)document, (void)order, (void)k;
#endif
}

// Gathers the lines order[from..to) into `piece`, each followed by CR LF but the last line of
// a document without a final break.
void GatherPiece(const Document& document, const std::vector<std::uint32_t>& order,
                 std::size_t from, std::size_t to, std::string& piece) {
    const auto breakAfter = [&](std::size_t k) {
        return document.EndsWithBreak(k) ? AnsiLineBreak.size() : 0;
    };
    std::size_t length = 0;
    for (std::size_t k = from; k < to; ++k) {
        length += document.split.lines[order[k]].length + breakAfter(k);
    }
    piece.resize(length);
    char* out = piece.data();
    for (std::size_t k = from; k < to; ++k) {
        PrefetchLine(document, order, k);
        const AnsiLine& line = document.split.lines[order[k]];
        out = std::copy_n(document.bytes.data() + line.start, line.length, out);
        out = std::copy_n(AnsiLineBreak.data(), breakAfter(k), out);
    }
}

// Hands the lines on in the given order, a piece of tuning.linesPerPiece lines at a time.
// Where there is a core for it, the next piece is gathered while this one is written.
void WriteInOrder(const Document& document, const std::vector<std::uint32_t>& order,
                  const AnsiCommandTuning& tuning,
                  const std::function<void(std::string_view)>& write) {
    const std::size_t perPiece = std::max<std::size_t>(tuning.linesPerPiece, 1);
    const std::size_t count = order.size();
    std::string pieces[2];
    const auto gather = [&](std::size_t piece) {
        const std::size_t from = piece * perPiece;
        GatherPiece(document, order, from, std::min(from + perPiece, count), pieces[piece % 2]);
    };
    const std::size_t pieceCount = (count + perPiece - 1) / perPiece;
    const bool aside = pieceCount > 1 && UsableCores() > 1;
    std::future<void> next;
    if (aside) next = std::async(std::launch::async, gather, 0);
    for (std::size_t piece = 0; piece < pieceCount; ++piece) {
        if (aside) {
            next.get();
            if (piece + 1 < pieceCount) next = std::async(std::launch::async, gather, piece + 1);
        } else {
            gather(piece);
        }
        if (!pieces[piece % 2].empty()) write(pieces[piece % 2]);
    }
}

void WriteSorted(Document document, std::int32_t tp, const AnsiCommandTuning& tuning,
                 const std::function<void(std::string_view)>& write,
                 const std::function<void(LineCommandStep)>& step) {
    const std::size_t count = document.split.lines.size();
    // The collation table takes a while to build. Where there is a core for it, and a key to
    // weigh, it is built while the keys are decoded.
    const bool anyKey = std::any_of(
        document.split.lines.begin(), document.split.lines.end(), [&](const AnsiLine& line) {
            return line.length >= static_cast<std::size_t>(document.column);
        });
    std::future<void> collationTable;
    if (anyKey && count >= 2 && UsableCores() > 1) {
        collationTable = std::async(std::launch::async, [] { KeyCollationTable(); });
    }
    EncodeLines(document, PartsOfLines(count, tuning));
    if (collationTable.valid()) collationTable.get();
    step(LineCommandStep::Sorting);
    // The keys are read from the lines themselves, and decoded only as far as ranking needs.
    std::vector<std::uint32_t> order;
    if (count >= 2) {
        order = PartitionOrder(
            RankKeys(EncodedKeys{document.View(), document.split.lines, document.column}), tp);
    } else {
        order.assign(count, 0);
    }

    step(LineCommandStep::Joining);
    WriteInOrder(document, order, tuning, write);
}

// Moves the kept lines to the front of the document and returns the length they take.
std::size_t FilterInPlace(Document document, std::u16string_view searchText, int matchMode,
                          bool keepMatching, const AnsiCommandTuning& tuning,
                          const std::function<void(LineCommandStep)>& step) {
    const std::size_t count = document.split.lines.size();
    const std::vector<LineRange> parts = PartsOfLines(count, tuning);
    step(LineCommandStep::Filtering);
    // Each part moves its kept lines up to where its first line began: no line is written
    // before it has been read.
    std::vector<std::size_t> partEnds(parts.size());
    bool lastLineKept = false;  // written only by the part that holds the last line
    RunParts(parts.size(), [&](std::size_t part) {
        const LineRange range = parts[part];
        const std::size_t partEnd = document.EndOfLines(range.last);
        char* const base = document.bytes.data();
        std::size_t written = document.split.lines[range.first].start;
        std::vector<char16_t> key;
        for (std::size_t i = range.first; i < range.last; ++i) {
            const std::string_view line = document.EncodedLine(i, partEnd);
            key.resize(std::max(key.size(), line.size()));
            const char16_t* const end = document.DecodeKey(line, key.data(), partEnd);
            const bool kept = FilterKeepsKey(
                std::u16string_view(key.data(), static_cast<std::size_t>(end - key.data())),
                searchText, matchMode, keepMatching);
            if (!kept) continue;
            std::memmove(base + written, line.data(), line.size());
            written += line.size();
            if (document.EndsWithBreak(i)) {
                std::memcpy(base + written, AnsiLineBreak.data(), AnsiLineBreak.size());
                written += AnsiLineBreak.size();
            }
            if (i + 1 == count) lastLineKept = true;
        }
        partEnds[part] = written;
    });

    step(LineCommandStep::Joining);
    std::size_t length = 0;
    for (std::size_t part = 0; part < parts.size(); ++part) {
        const std::size_t start = document.split.lines[parts[part].first].start;
        std::memmove(document.bytes.data() + length, document.bytes.data() + start,
                     partEnds[part] - start);
        length += partEnds[part] - start;
    }
    // The join ends every kept line with CR LF and then takes off the one that the split
    // appended: that of the last kept line, when the document's last line is not among them.
    if (document.split.breakAdded && !lastLineKept && length >= AnsiLineBreak.size()) {
        length -= AnsiLineBreak.size();
    }
    return length;
}

// The command's result: a filter's in the document's storage, a sort's handed to `write`.
struct Outcome {
    bool filtered = false;
    std::size_t filteredLength = 0;
};

Outcome RunCommand(std::span<char> document, std::u16string_view columnCaption, LineCommand command,
                   std::u16string_view searchText, int matchMode,
                   const std::function<void(std::string_view)>& writeSorted,
                   const std::function<void(LineCommandStep)>& onStep,
                   const AnsiCommandTuning& tuning) {
    const auto step = [&](LineCommandStep s) {
        if (onStep) onStep(s);
    };
    step(LineCommandStep::Splitting);
    const AnsiLines split = SplitAnsiLines({document.data(), document.size()});
    const Document lines{document, split, ColumnOfCaption(columnCaption)};
    switch (command) {
        case LineCommand::SortAscending:
            WriteSorted(lines, -1, tuning, writeSorted, step);
            return {};
        case LineCommand::SortDescending:
            WriteSorted(lines, 1, tuning, writeSorted, step);
            return {};
        case LineCommand::ExtractMatches:
            return {true, FilterInPlace(lines, searchText, matchMode, true, tuning, step)};
        case LineCommand::DeleteMatches:
            break;
    }
    return {true, FilterInPlace(lines, searchText, matchMode, false, tuning, step)};
}

}  // namespace

void WriteLineCommandOnAnsi(std::span<char> document, std::u16string_view columnCaption,
                            LineCommand command, std::u16string_view searchText, int matchMode,
                            const std::function<void(std::string_view)>& write,
                            const std::function<void(LineCommandStep)>& onStep,
                            const AnsiCommandTuning& tuning) {
    const Outcome outcome =
        RunCommand(document, columnCaption, command, searchText, matchMode, write, onStep, tuning);
    if (outcome.filtered && outcome.filteredLength > 0) {
        write(std::string_view(document.data(), outcome.filteredLength));
    }
}

void WriteLineCommandOnAnsi(std::string document, std::u16string_view columnCaption,
                            LineCommand command, std::u16string_view searchText, int matchMode,
                            const std::function<void(std::string_view)>& write,
                            const std::function<void(LineCommandStep)>& onStep,
                            const AnsiCommandTuning& tuning) {
    WriteLineCommandOnAnsi(std::span<char>(document), columnCaption, command, searchText, matchMode,
                           write, onStep, tuning);
}

std::string RunLineCommandOnAnsi(std::string document, std::u16string_view columnCaption,
                                 LineCommand command, std::u16string_view searchText, int matchMode,
                                 const std::function<void(LineCommandStep)>& onStep,
                                 const AnsiCommandTuning& tuning) {
    std::string sorted;
    const auto gather = [&](std::string_view piece) {
        if (sorted.empty()) {
            sorted.reserve(document.size());  // a sort's result is as long as the document
            AdviseLargePagesForReserve(sorted);
        }
        sorted += piece;
    };
    const Outcome outcome =
        RunCommand(document, columnCaption, command, searchText, matchMode, gather, onStep, tuning);
    if (!outcome.filtered) return sorted;
    document.resize(outcome.filteredLength);
    return document;
}

}  // namespace tavisk
