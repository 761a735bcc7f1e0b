// SPDX-License-Identifier: MIT
#pragma once
// A sort of more lines than memory holds: the input is cut into blocks of whole lines, each
// block sorted into a run, and the runs merged. Equal keys keep their input order (a stable
// sort), in either direction. A run holds each line with its key's collation code (the
// collator's sort key, compared bytewise; with -n the key's number first, in a form that
// compares bytewise too), so the merge compares codes and never decodes a key again. The result
// is the stable sort of all the lines at once.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/document_form.h"
#include "core/line_options.h"
#include "core/sort_order.h"

namespace tavisk {

struct SortedRunSettings {
    LineOptions line;  // the key's columns or fields, -n, records that end at NUL
    SortOrder direction = SortOrder::Ascending;
    DocumentForm form;  // of the input; a block holds no byte-order mark
    // Codes read off the collation table where it weighs every key of a run; false: the
    // collator's sort keys, as for every run once one run needed them.
    bool tableCodes = true;
};

struct SortedRun {
    std::size_t lines = 0;
    bool tableCoded = true;  // else coded by the collator
};

// What ends a line (a record with -z) of the settings' input.
std::string_view LineEndOf(const SortedRunSettings& settings);

// Where the last line of `bytes` that has ended ends: after the last line end at or after
// `from` (of UTF-16, at an even place); 0 when no line has ended there.
std::size_t EndOfLastLine(std::string_view bytes, std::string_view lineEnd,
                          const DocumentForm& form, std::size_t from = 0);

// The merge's lines joined as the sort in memory joins them: each but the first after the
// line end, and one after the last where the input ended with one. The odd last byte of a
// UTF-16 file (in the input's last line) stays a byte only at the end; before a line end it
// is written as the unit of its escape.
class SortedLinesJoin {
public:
    explicit SortedLinesJoin(const SortedRunSettings& settings);
    // Appends the next line to `out`.
    void Add(std::string_view line, std::string& out);
    // Appends what ends the result.
    void Finish(bool inputEndedWithBreak, std::string& out);

private:
    std::string_view lineEnd_;
    bool utf16_;
    bool bigEndian_;
    bool any_ = false;
    int heldOddByte_ = -1;
};

// Where a run is made, kept from one run to the next, so that its memory is not asked of the
// system again (and its pages cleared again) for every block.
struct SortedRunScratch {
    struct Item {
        std::uint64_t prefix;  // the code's first bytes
        std::uint32_t index;   // the line's
    };
    std::string codes;
    std::vector<std::size_t> codeStarts;
    std::vector<Item> items;
};

// Sorts the lines of `block` and appends them to `run` as records, in their sorted order. The
// block holds whole lines, each followed by its end but perhaps the last (the input's last
// line, when the input does not end with one). Code page 932 lines are put in their
// encoded form in place first, as the sort on the whole document puts them. The codes are the
// collation table's when settings.tableCodes and the table weighs every key of the block, else
// the collator's; runs of the two kinds must not be merged together (see
// AppendCollatorCodedRun).
SortedRun AppendSortedRun(std::span<char> block, const SortedRunSettings& settings,
                          std::string& run, SortedRunScratch& scratch);

// The bytes of a run, as the merge reads them back: `read` fills up to `count` bytes at `into`
// and gives how many it filled, 0 at the run's end.
using RunBytes = std::function<std::size_t(char* into, std::size_t count)>;

// One record of a run after another, read a buffer at a time.
class RunReader {
public:
    RunReader(RunBytes read, std::size_t bufferSize);

    // Moves to the next record; false at the end of the run.
    bool Next();
    std::string_view Code() const { return code_; }
    std::string_view Line() const { return line_; }

private:
    bool Fill(std::size_t needed);
    // The length at `used` bytes into the record being read; moves `used` past it.
    std::size_t ReadLength(std::size_t& used);

    RunBytes read_;
    std::vector<char> buffer_;
    std::size_t begin_ = 0;
    std::size_t end_ = 0;
    bool ended_ = false;
    std::string_view code_;
    std::string_view line_;
};

// The records of `run` (coded by the table) in the same order, coded by the collator: the order
// of the table's codes is the collator's, so the run stays sorted. Run before a merge that
// meets runs of both kinds; decoding the keys again here spares the merge from it.
void AppendCollatorCodedRun(RunReader& run, const SortedRunSettings& settings, std::string& out);

// Appends one record to `run`: how a merge that is not the last writes its result.
void AppendRecord(std::string_view code, std::string_view line, std::string& run);

// Merges the runs, which hold consecutive parts of the input in its order, and hands each
// record to `take` in the sorted order: by code, and among equal codes in input order.
void MergeRuns(std::span<RunReader* const> runs, SortOrder direction,
               const std::function<void(std::string_view code, std::string_view line)>& take);

}  // namespace tavisk
