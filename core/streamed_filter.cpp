// SPDX-License-Identifier: MIT
#include "core/streamed_filter.h"

#include <algorithm>
#include <cstring>

#include "core/document_lines.h"
#include "core/line_command_on_bytes.h"
#include "core/look_alikes.h"
#include "core/worker_threads.h"

namespace tavisk {
namespace {

// A block is worked off in parts side by side, one per core, but no part is worth a thread
// below about a mebibyte of lines.
BytesCommandTuning TuningFor(std::size_t blockSize) {
    constexpr std::size_t LineBytes = 64;  // a part counts lines of this size
    constexpr std::size_t FewestLinesPerPart = 16384;
    BytesCommandTuning tuning;
    tuning.linesPerPart = std::max(
        blockSize / (LineBytes * std::max<std::size_t>(UsableCores(), 1)), FewestLinesPerPart);
    return tuning;
}

}  // namespace

StreamedFilter::StreamedFilter(const StreamedFilterSettings& settings,
                               std::function<void(std::string_view)> write,
                               std::function<void(const DocumentForm&)> onForm)
    : settings_(settings),
      searchText_(settings.searchText),
      write_(std::move(write)),
      onForm_(std::move(onForm)),
      capacity_(std::max(std::max<std::size_t>(settings.blockSize, 1), FirstBlockSize)) {
    settings_.searchText = searchText_;
    buffer_ = std::make_unique_for_overwrite<char[]>(capacity_);
}

StreamedFilter::~StreamedFilter() = default;

std::span<char> StreamedFilter::Room() {
    if (filled_ == capacity_ && form_) WorkOffEndedLines();
    if (filled_ == capacity_) {
        // A line longer than the buffer, or a first block still being gathered: the buffer
        // grows to hold it whole.
        auto larger = std::make_unique_for_overwrite<char[]>(capacity_ * 2);
        std::memcpy(larger.get(), buffer_.get(), filled_);
        buffer_ = std::move(larger);
        capacity_ *= 2;
    }
    return {buffer_.get() + filled_, capacity_ - filled_};
}

void StreamedFilter::Took(std::size_t count) {
    filled_ += count;
    if (!form_ && filled_ >= FirstBlockSize) TellForm({buffer_.get(), FirstBlockSize}, false);
    if (form_ && filled_ >= settings_.blockSize) WorkOffEndedLines();
}

void StreamedFilter::Pause() {
    if (!form_) {
        // Nothing can be answered before the first line has ended, and the bytes up to then
        // tell the break.
        const std::string_view gathered(buffer_.get(), filled_);
        if (gathered.find_first_of("\r\n") == gathered.npos) return;
        TellForm(gathered, false);
    }
    WorkOffEndedLines();
    if (settings_.wholeLinesAtPause && !held_.empty()) {
        write_(held_);
        held_.clear();
    }
}

void StreamedFilter::Finish() {
    TellFormAtEnd({buffer_.get(), filled_});
    WorkOffEndedLines();
    EndWith({buffer_.get() + start_, filled_ - start_});
    filled_ = start_ = 0;
}

std::size_t StreamedFilter::TakeHeld(std::string_view bytes) {
    std::size_t skipped = 0;
    if (!form_) {
        TellForm(bytes.substr(0, FirstBlockSize), false);
        skipped = start_;
        start_ = 0;
    }
    return skipped + WorkOffLinesIn(bytes.substr(skipped), 0);
}

void StreamedFilter::FinishHeld(std::string_view rest) {
    if (!form_) {
        TellFormAtEnd(rest);
        rest.remove_prefix(start_);
        start_ = 0;
    }
    EndWith(rest.substr(WorkOffLinesIn(rest, 0)));
}

void StreamedFilter::TellFormAtEnd(std::string_view input) {
    if (form_) return;
    const std::size_t first = std::min(input.size(), FirstBlockSize);
    TellForm(input.substr(0, first), first == input.size());
}

// A last line without a break is a document of its own: the join gives it none. When it is
// not kept, the join takes the break off the last kept line before it instead.
void StreamedFilter::EndWith(std::string_view lineWithoutBreak) {
    const bool endsInLineWithoutBreak = !lineWithoutBreak.empty();
    if (endsInLineWithoutBreak) RunOn(lineWithoutBreak);
    if (!endsInLineWithoutBreak || anyEmitted_) {
        if (!held_.empty()) write_(held_);
    }
    held_.clear();
}

void StreamedFilter::TellForm(std::string_view firstBytes, bool wholeInput) {
    form_ = DetectFirstBlockForm(firstBytes, wholeInput, settings_.encoding, settings_.lineBreak);
    lineBreak_ = settings_.line.zeroTerminated ? RecordEndOf(*form_) : LineBreakBytesOf(*form_);
    // The text of a code page 932 or EUC-JP file holds the code page's look-alikes: 〜 typed
    // finds the file's ～.
    if (IsJapaneseCodePage(form_->encoding)) {
        searchText_ = WithCodePageLookAlikes(searchText_);
        settings_.searchText = searchText_;
    }
    if (onForm_) onForm_(*form_);
    start_ = PreambleSize(firstBytes, *form_);
    if (start_ > 0) write_(firstBytes.substr(0, start_));
    noBreakBefore_ = start_;
}

void StreamedFilter::WorkOffEndedLines() {
    // The bytes before noBreakBefore_ end no line: only a break that reaches beyond is new.
    const std::size_t reach = lineBreak_.size() - 1;
    const std::size_t from = std::max(start_, noBreakBefore_ > reach ? noBreakBefore_ - reach : 0);
    const std::size_t end =
        start_ + WorkOffLinesIn({buffer_.get() + start_, filled_ - start_}, from - start_);
    if (end == start_) {
        noBreakBefore_ = filled_;
        return;
    }
    std::memmove(buffer_.get(), buffer_.get() + end, filled_ - end);
    filled_ -= end;
    start_ = 0;
    noBreakBefore_ = filled_;
}

// Filters the lines up to the last break in `bytes` at or after `searchFrom`, and returns
// where they end (0: no line has ended there).
std::size_t StreamedFilter::WorkOffLinesIn(std::string_view bytes, std::size_t searchFrom) {
    const std::string_view searched = bytes.substr(searchFrom);
    std::size_t at = searched.rfind(lineBreak_);
    // A UTF-16 break is whole units, which begin at even places of the text.
    while (IsUtf16(form_->encoding) && at != searched.npos && (searchFrom + at) % 2 != 0) {
        at = at == 0 ? searched.npos : searched.rfind(lineBreak_, at - 1);
    }
    if (at == searched.npos) return 0;
    const std::size_t end = searchFrom + at + lineBreak_.size();
    RunOn(bytes.substr(0, end));
    return end;
}

void StreamedFilter::RunOn(std::string_view lines) {
    anyEmitted_ = false;
    DocumentForm form = *form_;
    form.byteOrderMark = false;  // written already, in front of the first block
    // A filter only reads the bytes it is given, which may be a read-only mapping.
    WriteLineCommandOnBytes(
        std::span<char>(const_cast<char*>(lines.data()), lines.size()), settings_.line,
        settings_.keepMatching ? LineCommand::ExtractMatches : LineCommand::DeleteMatches,
        searchText_, settings_.matchMode, [this](std::string_view piece) { Emit(piece); }, {},
        TuningFor(settings_.blockSize), form);
}

// Writes all but the last bytes of the result so far, as many as a break has, which stay in
// held_.
void StreamedFilter::Emit(std::string_view piece) {
    if (piece.empty()) return;
    anyEmitted_ = true;
    const std::size_t keep = lineBreak_.size();
    if (piece.size() >= keep) {
        if (!held_.empty()) write_(held_);
        if (piece.size() > keep) write_(piece.substr(0, piece.size() - keep));
        held_.assign(piece.substr(piece.size() - keep));
        return;
    }
    held_ += piece;
    if (held_.size() > keep) {
        write_(std::string_view(held_).substr(0, held_.size() - keep));
        held_.erase(0, held_.size() - keep);
    }
}

}  // namespace tavisk
