// SPDX-License-Identifier: MIT
#include "core/equal_keys_output.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/equal_keys_order.h"
#include "core/line_copy.h"
#include "core/prefetch.h"
#include "core/worker_threads.h"

namespace tavisk {
namespace {

using Round = EqualKeysOrder::Round;

// Where the line that begins at `start` ends, its break included: a line before the last one,
// which its break ends.
std::size_t EndOfLineAt(std::string_view document, std::string_view breakBytes, std::size_t start) {
    for (std::size_t at = start;;) {
        const void* const lf = std::memchr(document.data() + at, '\n', document.size() - at);
        if (lf == nullptr) return document.size();
        const auto place = static_cast<std::size_t>(static_cast<const char*>(lf) - document.data());
        if (breakBytes.size() == 1 || (place > start && document[place - 1] == '\r')) {
            return place + 1;
        }
        at = place + 1;
    }
}

// The lines before the middle that the later rounds take are those the first round leaves,
// every other line, from `first` on. The first round reads them on its way, and each is kept
// here, where a later round finds it at its stride instead of reading the lines between: its
// start and, below 2^24 bytes, its length in one word (a document of 2^40 bytes or more keeps
// starts alone), so that its end need not be looked for.
class LeftLines {
public:
    LeftLines(std::string_view document, const EqualKeysOrder& order) : document_(document) {
        const std::span<const Round> rounds = order.RoundsBeforeMiddle();
        // With more than one round, the first takes every other line from line 0 or 1.
        if (rounds.size() < 2) return;
        first_ = 1 - rounds[0].first;
        count_ = order.Middle() - rounds[0].count;
        lines_ = std::make_unique_for_overwrite<std::uint64_t[]>(count_);
        lengthBits_ = document.size() < std::uint64_t{1} << 40 ? 24 : 0;
    }

    std::size_t Count() const { return count_; }
    // The line kept k-th, line first + 2k.
    std::size_t LineOf(std::size_t k) const { return first_ + 2 * k; }
    std::size_t IndexOf(std::size_t line) const { return (line - first_) / 2; }

    void Keep(std::size_t k, std::string_view line) {
        const auto start = static_cast<std::uint64_t>(line.data() - document_.data());
        lines_[k] = start << lengthBits_ | std::min<std::uint64_t>(line.size(), LengthMask());
    }
    const void* PlaceOf(std::size_t k) const { return &lines_[k]; }
    std::string_view Line(std::size_t k, std::string_view breakBytes) const {
        const std::uint64_t word = lines_[k];
        const std::size_t start = word >> lengthBits_;
        const std::uint64_t length = word & LengthMask();
        if (length != LengthMask()) return document_.substr(start, length);
        return document_.substr(start, EndOfLineAt(document_, breakBytes, start) - start);
    }

    // The first round's pieces keep the lines that the later rounds read: a piece of these
    // waits until all are kept, or until a piece has failed.
    void Kept(std::size_t lines) {
        kept_.fetch_add(lines);
        kept_.notify_all();
    }
    void Abandon() {
        kept_.fetch_add(count_ + 1);
        kept_.notify_all();
    }
    void WaitForAll() const {
        for (std::size_t kept = kept_.load(); kept < count_; kept = kept_.load()) {
            kept_.wait(kept);
        }
    }

private:
    std::uint64_t LengthMask() const { return (std::uint64_t{1} << lengthBits_) - 1; }

    std::string_view document_;
    std::size_t first_ = 0;
    std::size_t count_ = 0;
    std::unique_ptr<std::uint64_t[]> lines_;
    unsigned lengthBits_ = 0;
    std::atomic<std::size_t> kept_ = 0;
};

// Scratch of one piece's gathering, and the readers of the lines that follow each other, kept
// for the next piece made here: on one thread that piece goes on where this one ended.
struct PieceLines {
    std::vector<std::string_view> after;   // the lines after the middle, in turn
    std::vector<std::string_view> before;  // the lines before it, in their order
    std::optional<CountedLines::Reader> afterReader;
    std::optional<CountedLines::Reader> firstRoundReader;
};

// `reader`, when it reads `line` next, or a new reader from there.
CountedLines::Reader& ReaderAt(std::optional<CountedLines::Reader>& reader,
                               const CountedLines& lines, std::size_t line) {
    if (!reader || reader->Line() != line) reader.emplace(lines, line);
    return *reader;
}

class EqualKeysGather {
public:
    // A line of the usual length is copied in two moves of 64 bytes, which read and write
    // beyond its end: most lines here are read in turn, so the bytes after a line are read
    // soon anyway, and the piece has room after its end. Moves of a fixed size spare the
    // guess at each line's length that a copy of exactly its bytes makes.
    static constexpr std::size_t MovedPastLine = 128;

    explicit EqualKeysGather(const CountedLines& lines)
        : lines_(lines), order_(lines.Count()), left_(lines.Document(), order_) {}

    // The lines at places [from, to) into `piece`. A piece that fails lets every piece that
    // waits for the first round's lines go: the work has ended then.
    void Gather(std::size_t from, std::size_t to, PieceLines& scratch, std::string& piece) {
        try {
            GatherLines(from, to, scratch, piece);
        } catch (...) {
            left_.Abandon();
            throw;
        }
    }

private:
    void GatherLines(std::size_t from, std::size_t to, PieceLines& scratch, std::string& piece) {
        const std::size_t firstPlace = std::max<std::size_t>(from, 1);
        scratch.after.clear();
        scratch.before.clear();
        if (firstPlace < to) {
            const std::size_t afterFrom = order_.AfterMiddleBefore(firstPlace);
            const std::size_t afterTo = order_.AfterMiddleBefore(to);
            ReadAfterMiddle(afterFrom, afterTo, scratch);
            ReadBeforeMiddle(firstPlace - 1 - afterFrom, to - 1 - afterTo, scratch);
        }
        std::string_view middle;
        if (from == 0 && to > 0) middle = CountedLines::Reader(lines_, order_.Middle()).Next();
        std::size_t length = middle.size();
        for (const std::string_view line : scratch.after) length += line.size();
        for (const std::string_view line : scratch.before) length += line.size();
        piece.resize(length + MovedPastLine);
        char* out = CopyLineBytes(piece.data(), middle.data(), middle.size());
        const std::string_view* after = scratch.after.data();
        const std::string_view* before = scratch.before.data();
        for (std::size_t place = firstPlace; place < to; ++place) {
            out = CopyInMoves(out, order_.AfterMiddle(place) ? *after++ : *before++);
        }
        piece.resize(length);
    }

    char* CopyInMoves(char* out, std::string_view line) const {
        const std::string_view document = lines_.Document();
        const auto readable =
            static_cast<std::size_t>(document.data() + document.size() - line.data());
        if (line.size() > MovedPastLine || readable < MovedPastLine) {
            return CopyLineBytes(out, line.data(), line.size());
        }
        std::memcpy(out, line.data(), 64);
        std::memcpy(out + 64, line.data() + 64, 64);
        return out + line.size();
    }

    // The lines after the middle from the first-th to the last-th, which follow each other.
    void ReadAfterMiddle(std::size_t first, std::size_t last, PieceLines& scratch) const {
        CountedLines::Reader& reader =
            ReaderAt(scratch.afterReader, lines_, order_.Middle() + 1 + first);
        for (std::size_t k = first; k < last; ++k) scratch.after.push_back(reader.Next());
    }

    // The lines before the middle that come out first-th to last-th.
    void ReadBeforeMiddle(std::size_t first, std::size_t last, PieceLines& scratch) {
        const std::span<const Round> rounds = order_.RoundsBeforeMiddle();
        std::size_t roundFrom = 0;  // how many come out before the round
        for (std::size_t r = 0; r < rounds.size() && first < last; ++r) {
            const Round& round = rounds[r];
            const std::size_t roundTo = roundFrom + round.count;
            if (first < roundTo) {
                const std::size_t to = std::min(last, roundTo);
                if (r > 0) {
                    ReadLaterRound(round, first - roundFrom, to - roundFrom, scratch);
                } else if (left_.Count() > 0) {
                    ReadFirstRoundKeeping(first, to, scratch);
                } else {
                    ReadOnlyRound(round, first, to, scratch);
                }
                first = to;
            }
            roundFrom = roundTo;
        }
    }

    // With one round there is nothing to keep.
    void ReadOnlyRound(const Round& round, std::size_t from, std::size_t to,
                       PieceLines& scratch) const {
        CountedLines::Reader reader(lines_, round.first + from * round.stride);
        for (std::size_t k = from; k < to; ++k) {
            scratch.before.push_back(reader.Next());
            for (std::size_t skip = 1; skip < round.stride; ++skip) reader.Next();
        }
    }

    // The first round's lines from-th to to-th, lines 2 * from on: pair k of lines holds the
    // round's k-th line and the k-th line it leaves, which is kept. The piece with the round's
    // last line keeps the one left after it too.
    void ReadFirstRoundKeeping(std::size_t from, std::size_t to, PieceLines& scratch) {
        const std::size_t takenParity = 1 - left_.LineOf(0);
        const bool lastPiece = to == order_.RoundsBeforeMiddle()[0].count;
        const std::size_t keptTo = lastPiece ? left_.Count() : std::min(to, left_.Count());
        const std::size_t past =
            std::max(takenParity + 2 * to, keptTo > from ? left_.LineOf(keptTo) : 0) - 1;
        CountedLines::Reader& reader = ReaderAt(scratch.firstRoundReader, lines_, 2 * from);
        for (std::size_t line = 2 * from; line < past; ++line) {
            const std::string_view text = reader.Next();
            const std::size_t k = line / 2;
            if (line % 2 == takenParity) {
                if (k < to) scratch.before.push_back(text);
            } else if (k < keptTo) {
                left_.Keep(k, text);
            }
        }
        left_.Kept(keptTo - std::min(from, keptTo));
    }

    // A later round's lines lie far apart: where each is kept is asked for ahead of its reading,
    // and its bytes ahead of their copy.
    void ReadLaterRound(const Round& round, std::size_t from, std::size_t to,
                        PieceLines& scratch) const {
        constexpr std::size_t Ahead = 16;
        left_.WaitForAll();
        const auto indexOf = [&](std::size_t k) {
            return left_.IndexOf(round.first + k * round.stride);
        };
        for (std::size_t k = from; k < to; ++k) {
            if (k + Ahead < to) Prefetch(left_.PlaceOf(indexOf(k + Ahead)));
            const std::string_view line = left_.Line(indexOf(k), lines_.BreakBytes());
            Prefetch(line.data());
            Prefetch(line.data() + line.size() - 1);
            scratch.before.push_back(line);
        }
    }

    const CountedLines& lines_;
    EqualKeysOrder order_;
    LeftLines left_;
};

}  // namespace

void WriteInEqualKeysOrder(const CountedLines& lines, std::size_t linesPerPiece,
                           std::size_t linesPerPart,
                           const std::function<void(std::string_view)>& write) {
    const std::size_t count = lines.Count();
    const std::size_t perPiece = std::max<std::size_t>(linesPerPiece, 1);
    EqualKeysGather gather(lines);
    const std::size_t threads = PartsFor(count, linesPerPart);
    const std::size_t slots = threads > 1 ? threads + 2 : 1;
    std::vector<std::string> pieces(slots);
    std::vector<PieceLines> scratch(slots);
    MakeAndTakeInOrder((count + perPiece - 1) / perPiece, slots, threads,
                       [&](std::size_t piece, std::size_t slot) {
                           const std::size_t from = piece * perPiece;
                           gather.Gather(from, std::min(from + perPiece, count), scratch[slot],
                                         pieces[slot]);
                       },
                       [&](std::size_t, std::size_t slot) {
                           if (!pieces[slot].empty()) write(pieces[slot]);
                       });
}

}  // namespace tavisk
