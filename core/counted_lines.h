// SPDX-License-Identifier: MIT
#pragma once
// A document's lines counted, with no table of where every line begins: each part of the text,
// read side by side with the others, keeps where every SampleEvery-th of its lines begins, and a
// Reader finds any line by reading on from there. For a sort whose keys are all empty, which
// needs each line once, in an order told by arithmetic (equal_keys_order.h), and no more.
// The lines are those that SplitDocumentLines finds, each with the break that follows it in
// the document: all but the last one of a document that does not end with its break.
#include <array>
#include <cstddef>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "core/line_break.h"

namespace tavisk {

class CountedLines {
public:
    static constexpr std::size_t SampleEvery = 64;

    // The lines of the document's text, which begins at `textStart`, found in `parts` parts side
    // by side (0: as many as pay), when every line is shorter than `shorterThan` bytes without
    // its break; none as soon as a line is found that is not.
    static std::optional<CountedLines> IfAllShorter(std::string_view document, LineBreak lineBreak,
                                                    std::size_t textStart, std::size_t shorterThan,
                                                    std::size_t parts = 0);

    std::size_t Count() const { return count_; }
    std::string_view Document() const { return document_; }
    std::string_view BreakBytes() const { return breakBytes_; }

    // Reads the lines in turn from a line on; beyond the last line, each is empty.
    class Reader {
    public:
        Reader(const CountedLines& lines, std::size_t line);
        // The line with the break after it.
        std::string_view Next() {
            if (next_ == foundCount_) FindMore();
            // With no break left, the line goes on to the end of the document.
            const std::size_t end = next_ < foundCount_ ? found_[next_++] : lines_.document_.size();
            const std::string_view line = lines_.document_.substr(start_, end - start_);
            start_ = end;
            ++line_;
            return line;
        }
        // The number of the line that Next reads.
        std::size_t Line() const { return line_; }

    private:
        // Where the breaks after the next line's begins are, from where the search stopped.
        void FindMore();

        const CountedLines& lines_;
        std::size_t line_;
        std::size_t start_;       // where the next line begins
        std::size_t searchedTo_;  // the search for breaks has looked at the bytes before
        std::size_t next_ = 0;    // the first of found_ not yet read
        std::size_t foundCount_ = 0;
        std::array<std::size_t, 512> found_;  // where lines after the next one begin
    };

private:
    // A non-empty part of the text, whose line 0 begins where it begins.
    struct Part {
        std::size_t firstLine;
        std::vector<std::size_t> samples;  // where its lines 0, SampleEvery, ... begin
    };

    CountedLines(std::string_view document, std::string_view breakBytes, std::vector<Part> parts,
                 std::size_t count)
        : document_(document), breakBytes_(breakBytes), parts_(std::move(parts)), count_(count) {}

    std::string_view document_;
    std::string_view breakBytes_;
    std::vector<Part> parts_;
    std::size_t count_;
};

}  // namespace tavisk
