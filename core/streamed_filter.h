// SPDX-License-Identifier: MIT
#pragma once
// ExtractMatches and DeleteMatches on an input of any size, read a block at a time: each kept
// line is written once its line has ended, and no more than a block (or the longest line) is
// held. The form is told from the first block (FirstBlockSize bytes, or all of a shorter
// input) and holds for the rest; a later block that reads otherwise keeps its bytes all the
// same, and never changes what was written. The result is the bytes that the filter on the
// whole input gives in that form (WriteLineCommandOnBytes), however the input comes in blocks.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/document_form.h"
#include "core/line_options.h"
#include "core/text_line_command.h"

namespace tavisk {

struct StreamedFilterSettings {
    // The key (from the byte column where keys begin, 1 or more, or as the command-line
    // tool's options cut it), the kind of match, NUL records.
    LineOptions line;
    bool keepMatching = true;  // ExtractMatches; DeleteMatches keeps the others
    std::u16string_view searchText;
    MatchMode matchMode = MatchMode::Contains;
    std::optional<TextEncoding> encoding;  // none: told by the first block
    std::optional<LineBreak> lineBreak;    // none: told by the first block
    // The bytes gathered before the lines that have ended in them are worked off together.
    std::size_t blockSize = std::size_t{8} << 20;
    // Where the result is seen as it is written (a pipe, a terminal), a pause of the input
    // writes the break of the last kept line too, so that the line is whole downstream. The
    // join's rule may then want it back (an input that ends in a line without a break which
    // is not kept), and it stays: what is written is never taken back.
    bool wholeLinesAtPause = false;
};

class StreamedFilter {
public:
    // `write` gets the result in pieces, in order; `onForm` hears the form once it is told,
    // before anything is written (it may throw, to refuse the search text for that form).
    StreamedFilter(const StreamedFilterSettings& settings,
                   std::function<void(std::string_view)> write,
                   std::function<void(const DocumentForm&)> onForm = {});
    ~StreamedFilter();
    StreamedFilter(const StreamedFilter&) = delete;
    StreamedFilter& operator=(const StreamedFilter&) = delete;

    // Where the next bytes of the input go: never empty.
    std::span<char> Room();
    // `count` bytes were put at the start of Room(). Once a block is gathered, the lines that
    // have ended in it are worked off.
    void Took(std::size_t count);
    // The input has nothing more for now: every line that has ended is worked off and its
    // result written at once.
    void Pause();
    // The input has ended: the rest is worked off, with the join's rule for a last line
    // without a break.
    void Finish();

    // The same for bytes that the caller holds, such as a window of a mapped file, worked on
    // where they stand instead of being copied into Room(). TakeHeld works off the lines that
    // have ended in `bytes`, which go on from where the bytes taken before ended (at first
    // the input's start and at least FirstBlockSize bytes), and returns how many bytes that
    // took: the rest is to be given again, with what follows it. FinishHeld takes the rest of
    // the input. A filter is fed by one way only.
    std::size_t TakeHeld(std::string_view bytes);
    void FinishHeld(std::string_view rest);

    std::optional<DocumentForm> Form() const { return form_; }

private:
    void TellForm(std::string_view firstBytes, bool wholeInput);
    void TellFormAtEnd(std::string_view input);
    void WorkOffEndedLines();
    std::size_t WorkOffLinesIn(std::string_view bytes, std::size_t searchFrom);
    void EndWith(std::string_view lineWithoutBreak);
    void RunOn(std::string_view lines);
    void Emit(std::string_view piece);

    StreamedFilterSettings settings_;
    std::u16string searchText_;
    std::function<void(std::string_view)> write_;
    std::function<void(const DocumentForm&)> onForm_;
    std::optional<DocumentForm> form_;
    std::string lineBreak_;
    std::unique_ptr<char[]> buffer_;
    std::size_t capacity_ = 0;
    std::size_t filled_ = 0;
    std::size_t start_ = 0;          // the bytes before it, a byte-order mark, are out already
    std::size_t noBreakBefore_ = 0;  // no line ends in the bytes before it
    // The last bytes of the result, as many as a break has: the break of the last kept line,
    // which the join takes off again when the input ends in a line that is not kept.
    std::string held_;
    bool anyEmitted_ = false;  // by the last RunOn
};

}  // namespace tavisk
