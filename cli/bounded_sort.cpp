// SPDX-License-Identifier: MIT
#include "cli/bounded_sort.h"

#include <algorithm>
#include <atomic>
#include <fstream>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "cli/background_writer.h"
#include "cli/search_text.h"
#include "cli/temporary_file.h"
#include "core/document_blocks.h"
#include "core/document_lines.h"
#include "core/sorted_runs.h"
#include "core/worker_threads.h"

namespace tavisk {
namespace {

// What a run holds beside its block, per byte of it: the keys' codes, the line table, the
// order and the run's records, measured on keys of half their lines.
constexpr std::size_t kRunBytesPerBlockByte = 6;
// Runs made side by side at the most, and merged at once at the most.
constexpr std::size_t kMostThreads = 8;
constexpr std::size_t kMostRunsMerged = 256;
// The least worth reading from a run at a time, and the pieces of the result written.
constexpr std::size_t kRunReadSize = std::size_t{64} << 10;
constexpr std::size_t kPieceSize = std::size_t{1} << 20;
// How much of a run is read before its disk space is given back.
constexpr std::int64_t kReleasedSize = std::int64_t{8} << 20;

// MemAvailable of /proc/meminfo in bytes; 0 when it cannot be read.
std::size_t AvailableMemory() {
    std::ifstream meminfo("/proc/meminfo");
    std::string name;
    std::size_t kibibytes = 0;
    std::string unit;
    while (meminfo >> name >> kibibytes >> unit) {
        if (name == "MemAvailable:") return kibibytes << 10;
    }
    return 0;
}

// Where a run lies, and how its keys are coded.
struct RunSpan {
    TemporaryFile* file;  // its space is given back as the run is read
    std::int64_t offset;
    std::int64_t length;
    bool tableCoded;
};

// The input a block of whole lines at a time, the first of them after the form's byte-order
// mark.
class LineBlocks {
public:
    // `head`: the input's first bytes, read before.
    LineBlocks(InputFile& input, std::string head, std::size_t blockSize,
               const SortedRunSettings& settings)
        : input_(input),
          head_(std::move(head)),
          blockSize_(blockSize),
          lineBreak_(LineEndOf(settings)),
          form_(settings.form) {}

    // The next block: whole lines, the last perhaps without a break when the input ends so.
    // False at the end.
    bool Next(std::vector<char>& block) {
        block.assign(carry_.begin(), carry_.end());
        carry_.clear();
        std::size_t searched = 0;
        for (;;) {
            while (!ended_ && block.size() < blockSize_) ReadInto(block, blockSize_);
            if (ended_) break;
            const std::string_view bytes(block.data(), block.size());
            const std::size_t from =
                searched >= lineBreak_.size() ? searched - lineBreak_.size() : 0;
            const std::size_t end = EndOfLastLine(bytes, lineBreak_, form_, from);
            if (end > 0) {
                carry_.assign(bytes.substr(end));
                block.resize(end);
                return true;
            }
            // A line longer than the block: it is taken whole.
            searched = block.size();
            ReadInto(block, block.size() * 2);
        }
        if (block.empty()) return false;
        const std::string_view bytes(block.data(), block.size());
        endsWithBreak_ = bytes.size() >= lineBreak_.size() &&
                         EndOfLastLine(bytes, lineBreak_, form_,
                                       bytes.size() - lineBreak_.size()) == bytes.size();
        return true;
    }

    // Whether the input's last line ended with a break (or there was none).
    bool EndsWithBreak() const { return endsWithBreak_; }
    std::int64_t Read() const { return read_; }

private:
    // Reads what comes next into `block`, which grows towards `upTo` as it fills, so that a
    // large buffer costs nothing for a small input.
    void ReadInto(std::vector<char>& block, std::size_t upTo) {
        const std::size_t filled = block.size();
        block.resize(
            std::max(std::min(upTo, std::max(2 * filled, filled + kRunReadSize)), filled + 1));
        std::size_t got = 0;
        if (headTaken_ < head_.size()) {
            got = std::min(head_.size() - headTaken_, block.size() - filled);
            std::copy_n(head_.data() + headTaken_, got, block.data() + filled);
            headTaken_ += got;
            if (headTaken_ == head_.size()) std::string().swap(head_);
        } else {
            got = input_.ReadSome(block.data() + filled, block.size() - filled);
        }
        block.resize(filled + got);
        read_ += static_cast<std::int64_t>(got);
        if (got == 0) ended_ = true;
    }

    InputFile& input_;
    std::string head_;
    std::size_t headTaken_ = 0;
    std::string carry_;
    std::size_t blockSize_;
    std::string_view lineBreak_;
    DocumentForm form_;
    bool ended_ = false;
    bool endsWithBreak_ = true;
    std::int64_t read_ = 0;
};

// The form of a sort's input: of all of a file, read through once before; of the first block
// of a pipe, read into `head` after what it holds already.
DocumentForm FormOfInput(const CliOptions& options, InputFile& input, std::string& head) {
    if (input.KnownSize() >= 0) {
        DocumentFormDetector detector(options.encoding, options.lineBreak);
        std::vector<char> block(kPieceSize);
        for (std::int64_t offset = 0;;) {
            const std::size_t got = input.ReadAt(offset, block.data(), block.size());
            if (got == 0) break;
            detector.Look({block.data(), got});
            offset += static_cast<std::int64_t>(got);
        }
        return detector.Finish();
    }
    std::size_t filled = head.size();
    head.resize(std::max(filled, FirstBlockSize));
    while (filled < FirstBlockSize) {
        const std::size_t got = input.ReadSome(head.data() + filled, head.size() - filled);
        if (got == 0) break;
        filled += got;
    }
    head.resize(filled);
    const bool wholeInput = filled < FirstBlockSize;
    return DetectFirstBlockForm(std::string_view(head).substr(0, FirstBlockSize), wholeInput,
                                options.encoding, options.lineBreak);
}

// Reads a run back from its temporary file, which gives back the disk space of what has been
// read every kReleasedSize bytes and at its end: a run is read once, so that a merge takes
// little more disk than the runs it reads, not twice theirs.
RunBytes BytesOfRun(RunSpan span) {
    return [span, done = std::int64_t{0}, released = std::int64_t{0}](char* into,
                                                                      std::size_t count) mutable {
        const auto left = static_cast<std::size_t>(span.length - done);
        const std::size_t got = span.file->ReadAt(span.offset + done, into, std::min(count, left));
        done += static_cast<std::int64_t>(got);
        if (done - released >= kReleasedSize || (done == span.length && done > released)) {
            span.file->Release(span.offset + released, done - released);
            released = done;
        }
        return got;
    };
}

void MergeSpans(std::span<const RunSpan> spans, std::size_t readSize, SortOrder direction,
                const std::function<void(std::string_view, std::string_view)>& take) {
    std::vector<std::unique_ptr<RunReader>> readers;
    std::vector<RunReader*> runs;
    for (const RunSpan span : spans) {
        readers.push_back(std::make_unique<RunReader>(BytesOfRun(span), readSize));
        runs.push_back(readers.back().get());
    }
    MergeRuns(runs, direction, take);
}

// Once a run had keys that the collation table cannot weigh, the runs before it, coded by the
// table, are coded again by the collator into `into`, so that every run's codes compare.
void CodeEveryRunByTheCollator(std::vector<RunSpan>& runs, const SortedRunSettings& settings,
                               std::size_t readSize, TemporaryFile& into) {
    std::string recoded;
    for (RunSpan& span : runs) {
        if (!span.tableCoded) continue;
        RunReader reader(BytesOfRun(span), readSize);
        recoded.clear();
        AppendCollatorCodedRun(reader, settings, recoded);
        span = {&into, into.Size(), static_cast<std::int64_t>(recoded.size()), false};
        into.Append(recoded);
    }
}

}  // namespace

std::size_t InMemorySortLimit() {
    const std::size_t available = AvailableMemory();
    // In memory, a sort holds the input and a table of about its size beside it.
    return available == 0 ? std::numeric_limits<std::size_t>::max() : available / 2;
}

std::size_t PickedBufferSize() {
    const std::size_t available = AvailableMemory();
    return std::max(available / 4, std::min<std::size_t>(available / 2, 64 << 20));
}

bool SortsInBoundedBuffer(const CliOptions& options, const InputFile& input,
                          std::size_t& bufferBytes) {
    if (options.bufferSize) {
        bufferBytes = *options.bufferSize;
        return true;
    }
    if (input.KnownSize() < 0 || static_cast<std::size_t>(input.KnownSize()) <= InMemorySortLimit())
        return false;
    bufferBytes = PickedBufferSize();
    return true;
}

void RunBoundedSort(const CliOptions& options, std::size_t bufferBytes, InputFile& input,
                    OutputFile& output, Progress& progress, std::string alreadyRead) {
    progress.SetInputSize(input.KnownSize());
    std::string head = std::move(alreadyRead);
    const DocumentForm form = FormOfInput(options, input, head);
    CheckTextsForForm(options, {}, form);
    const std::string folder = TemporaryFolder(options.temporaryDirectory);
    SortedRunSettings settings{options.line,
                               options.command == LineCommand::SortDescending
                                   ? SortOrder::Descending
                                   : SortOrder::Ascending,
                               {form.encoding, false, form.lineBreak}};

    // The runs, side by side on the usable cores, each of a block of the input. Each thread
    // takes the next block as soon as it has written its last run, so that no core waits for
    // another's, and keeps its buffers from one run to the next.
    const std::size_t threads = std::clamp<std::size_t>(UsableCores(), 1, kMostThreads);
    const std::size_t blockSize =
        std::max<std::size_t>(bufferBytes / (threads * kRunBytesPerBlockByte), 1);
    LineBlocks blocks(input, std::move(head), blockSize, settings);
    std::string preamble;
    bool firstBlock = true;
    auto runsFile = std::make_unique<TemporaryFile>(folder);
    // In the input's order, wherever the runs lie in the file; an empty one is dropped below.
    std::vector<RunSpan> runs;
    std::int64_t lines = 0;
    std::size_t runsMade = 0;
    std::mutex blocksInUse;  // the input, `runs`, `settings` and the progress line
    std::mutex fileInUse;
    std::atomic<bool> failed = false;  // then the other threads stop at their next block
    RunParts(threads, [&](std::size_t) {
        std::vector<char> block;
        std::string made;
        SortedRunScratch scratch;
        try {
            while (!failed) {
                std::size_t index = 0;
                SortedRunSettings runSettings;
                {
                    const std::lock_guard lock(blocksInUse);
                    if (!blocks.Next(block)) return;
                    if (firstBlock) {
                        const std::size_t mark = PreambleSize({block.data(), block.size()}, form);
                        preamble.assign(block.data(), mark);
                        block.erase(block.begin(), block.begin() + static_cast<long>(mark));
                        firstBlock = false;
                    }
                    index = runs.size();
                    runs.emplace_back();
                    runSettings = settings;
                }
                made.clear();
                const SortedRun counted = AppendSortedRun(block, runSettings, made, scratch);
                RunSpan span{runsFile.get(), 0, 0, counted.tableCoded};
                if (!made.empty()) {
                    const std::lock_guard lock(fileInUse);
                    span.offset = runsFile->Size();
                    span.length = static_cast<std::int64_t>(made.size());
                    runsFile->Append(made);
                }
                const std::lock_guard lock(blocksInUse);
                runs[index] = span;
                lines += static_cast<std::int64_t>(counted.lines);
                // Runs begun before this one was coded by the collator are coded again below.
                settings.tableCodes = settings.tableCodes && counted.tableCoded;
                ++runsMade;
                progress.SetInputSize(blocks.Read());
                progress.Show("sorting", -1, static_cast<std::int64_t>(runsMade), "runs");
            }
        } catch (...) {
            failed = true;
            throw;
        }
    });
    std::erase_if(runs, [](const RunSpan& span) { return span.length == 0; });

    // Merges of at most kMostRunsMerged runs at once (fewer in a small buffer: each run is read
    // kRunReadSize bytes at a time or more), each run read its part of the buffer at a time,
    // until one merge makes the result. A pass merges only as many runs as it must for the
    // runs it leaves to fit one merge, the first of them, which keeps the runs in the input's
    // order: most lines are then written to the disk once, not once a pass.
    const std::size_t fanIn =
        std::clamp<std::size_t>(bufferBytes / kRunReadSize, 2, kMostRunsMerged);
    const std::size_t readSize = std::max<std::size_t>(bufferBytes / (fanIn + 1), 64);
    // Every file that holds runs, until the result is made (their space goes back as they are
    // read).
    std::vector<std::unique_ptr<TemporaryFile>> files;
    files.push_back(std::move(runsFile));
    if (!settings.tableCodes) {
        files.push_back(std::make_unique<TemporaryFile>(folder));
        CodeEveryRunByTheCollator(runs, settings, readSize, *files.back());
    }
    while (runs.size() > fanIn) {
        files.push_back(std::make_unique<TemporaryFile>(folder));
        TemporaryFile& merged = *files.back();
        std::vector<RunSpan> left;
        std::string piece;
        std::size_t g = 0;
        // Merging k runs into one leaves k - 1 fewer.
        while (g < runs.size() && left.size() + (runs.size() - g) > fanIn) {
            const std::size_t count =
                std::min({fanIn, runs.size() - g, left.size() + (runs.size() - g) - fanIn + 1});
            if (count < 2) break;  // the next pass merges what this one made
            const std::int64_t start = merged.Size();
            MergeSpans(std::span(runs).subspan(g, count), readSize, settings.direction,
                       [&](std::string_view code, std::string_view line) {
                           AppendRecord(code, line, piece);
                           if (piece.size() >= kPieceSize) {
                               merged.Append(piece);
                               piece.clear();
                           }
                       });
            merged.Append(piece);
            piece.clear();
            left.push_back({&merged, start, merged.Size() - start, settings.tableCodes});
            g += count;
        }
        left.insert(left.end(), runs.begin() + static_cast<std::ptrdiff_t>(g), runs.end());
        runs = std::move(left);
        progress.Show("merging", -1, static_cast<std::int64_t>(runs.size()), "runs");
    }

    // The last merge writes the lines, joined as the sort in memory joins them; with -u only
    // the first of the lines of equal codes, which came first in the input. Into a file or a
    // pipe they go out on a thread of their own, beside the merge; on a terminal the progress
    // line is ended first.
    const bool onTerminal = output.IsTerminal();
    std::optional<BackgroundWriter> writer;
    if (!onTerminal) writer.emplace([&](std::string_view bytes) { output.Write(bytes); });
    const auto write = [&](std::string& bytes) {
        if (bytes.empty()) return;
        if (writer) {
            writer->Hand(bytes);
            return;
        }
        progress.Finish();
        output.Write(bytes);
        bytes.clear();
    };
    write(preamble);
    std::string piece;
    std::string lastCode;
    std::int64_t written = 0;
    SortedLinesJoin join(settings);
    MergeSpans(runs, readSize, settings.direction,
               [&](std::string_view code, std::string_view line) {
                   if (options.line.unique && written > 0 && code == lastCode) return;
                   if (options.line.unique) lastCode.assign(code);
                   ++written;
                   join.Add(line, piece);
                   if (piece.size() >= kPieceSize) {
                       write(piece);
                       progress.Show("merging", static_cast<int>(written * 100 / lines),
                                     static_cast<std::int64_t>(runs.size()), "runs");
                   }
               });
    join.Finish(blocks.EndsWithBreak(), piece);
    write(piece);
    if (writer) writer->Finish();
}

}  // namespace tavisk
