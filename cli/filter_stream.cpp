// SPDX-License-Identifier: MIT
#include "cli/filter_stream.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>

#include "cli/cli_errors.h"
#include "cli/removal_on_signal.h"
#include "cli/search_text.h"
#include "core/streamed_filter.h"

namespace tavisk {
namespace {

// The bytes worked off at once: a file's window, mapped; a pipe's, read.
constexpr std::size_t kBlockSize = std::size_t{8} << 20;

// A pipe's writer runs ahead by this much while a block is worked off.
constexpr std::size_t kPipeSize = std::size_t{1} << 20;

// A pipe or terminal that has nothing more to read gets the lines that have ended answered, at
// the latest this long after their bytes came: what comes sooner is gathered with them, so that
// a fast writer's lines are worked off in large blocks, not in a call for every read.
constexpr std::chrono::milliseconds kAnswerWithin{10};

int PercentOf(std::int64_t part, std::int64_t whole) {
    return whole > 0 ? static_cast<int>(std::min<std::int64_t>(part * 100 / whole, 100)) : -1;
}

// A window of a regular file, mapped read-only and put in place at once; unmapped again when it
// goes, so that no more than a window of the file is held.
class MappedWindow {
public:
    MappedWindow(int fd, std::int64_t from, std::size_t length) {
        const auto page = static_cast<std::int64_t>(sysconf(_SC_PAGESIZE));
        const std::int64_t mapFrom = from / page * page;
        mapped_ = static_cast<std::size_t>(from - mapFrom) + length;
        at_ = mmap(nullptr, mapped_, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, mapFrom);
        if (at_ != MAP_FAILED) {
            bytes_ = {static_cast<const char*>(at_) + (from - mapFrom), length};
        }
    }
    ~MappedWindow() {
        if (at_ != MAP_FAILED) munmap(at_, mapped_);
    }
    MappedWindow(const MappedWindow&) = delete;
    MappedWindow& operator=(const MappedWindow&) = delete;

    bool Mapped() const { return at_ != MAP_FAILED; }
    std::string_view Bytes() const { return bytes_; }

private:
    void* at_ = MAP_FAILED;
    std::size_t mapped_ = 0;
    std::string_view bytes_;
};

// Filters a regular file a mapped window at a time: faster than reading it, for no byte is
// copied. False, with nothing done, when the file cannot be mapped.
bool FilterMappedFile(InputFile& input, StreamedFilter& filter, Progress& progress) {
    const std::int64_t size = input.KnownSize();
    std::int64_t offset = 0;
    std::size_t window = std::max(kBlockSize, FirstBlockSize);
    for (;;) {
        const std::size_t length =
            static_cast<std::size_t>(std::min<std::int64_t>(size - offset, window));
        const MappedWindow mapped(input.Descriptor(), offset, length);
        if (!mapped.Mapped()) {
            if (offset == 0) return false;
            throw FileErrorFor("read", input.Name(), errno);
        }
        // Another program that cuts the file short makes reading a mapped page raise a bus
        // error, which then ends the run.
        EndOnShortenedInput(input.Name());
        if (offset + static_cast<std::int64_t>(length) == size) {
            filter.FinishHeld(mapped.Bytes());
            return true;
        }
        const std::size_t used = filter.TakeHeld(mapped.Bytes());
        // A line longer than the window: the next window is larger, until it holds the line.
        window = used == 0 ? window * 2 : std::max(kBlockSize, FirstBlockSize);
        offset += static_cast<std::int64_t>(used);
        progress.Show("filtering", PercentOf(offset, size));
    }
}

// Filters what a pipe, a terminal or a file that cannot be mapped gives, a read at a time.
void FilterReadInput(InputFile& input, StreamedFilter& filter, Progress& progress) {
    // Only a pipe or a terminal ever has nothing more for now; a file is read to its end.
    const bool mayPause = input.KnownSize() < 0;
    if (mayPause) input.WidenPipe(kPipeSize);
    std::int64_t read = 0;
    // Since when bytes have come that no pause has answered yet.
    bool anyUnanswered = false;
    std::chrono::steady_clock::time_point unansweredSince;
    for (;;) {
        const std::span<char> room = filter.Room();
        const std::size_t got = input.ReadSome(room.data(), room.size());
        if (got == 0) break;
        read += static_cast<std::int64_t>(got);
        filter.Took(got);
        if (mayPause) progress.SetInputSize(read);
        progress.Show("filtering", PercentOf(read, input.KnownSize()));
        if (!mayPause) continue;
        const auto now = std::chrono::steady_clock::now();
        if (!anyUnanswered) unansweredSince = now;
        anyUnanswered = true;
        const auto waited =
            std::chrono::duration_cast<std::chrono::milliseconds>(now - unansweredSince);
        if (!input.HasMoreWithin(std::max(kAnswerWithin - waited, std::chrono::milliseconds(0)))) {
            filter.Pause();
            anyUnanswered = false;
        }
    }
    input.RequireWholeFile(read);
    filter.Finish();
}

// The filter the options ask for, writing to `output`.
StreamedFilter FilterFor(const CliOptions& options, std::u16string_view searchText,
                         OutputFile& output, Progress& progress,
                         const std::optional<DocumentForm>& form) {
    StreamedFilterSettings settings;
    settings.line = options.line;
    settings.keepMatching = options.command == LineCommand::ExtractMatches;
    settings.searchText = searchText;
    settings.matchMode = options.matchMode;
    settings.encoding = form ? std::optional(form->encoding) : options.encoding;
    settings.lineBreak = form ? std::optional(form->lineBreak) : options.lineBreak;
    settings.blockSize = kBlockSize;
    settings.wholeLinesAtPause = output.ShownAsWritten();
    // A result on the terminal must not mix with the progress line.
    const bool onTerminal = output.IsTerminal();
    return StreamedFilter(
        settings,
        [&output, &progress, onTerminal](std::string_view piece) {
            if (onTerminal) progress.Finish();
            output.Write(piece);
        },
        [&options, searchText](const DocumentForm& told) {
            CheckTextsForForm(options, searchText, told);
        });
}

}  // namespace

void RunFilterStream(const CliOptions& options, std::u16string_view searchText, InputFile& input,
                     OutputFile& output, Progress& progress) {
    StreamedFilter filter = FilterFor(options, searchText, output, progress, std::nullopt);
    progress.SetInputSize(input.KnownSize());
    if (input.KnownSize() > 0 && FilterMappedFile(input, filter, progress)) return;
    FilterReadInput(input, filter, progress);
}

void RunFilterOnJoined(const CliOptions& options, std::u16string_view searchText,
                       const JoinedInput& input, OutputFile& output, Progress& progress) {
    StreamedFilter filter = FilterFor(options, searchText, output, progress, input.form);
    progress.Show("filtering");
    filter.FinishHeld(input.bytes);
}

}  // namespace tavisk
