// SPDX-License-Identifier: MIT
#pragma once
// The lines of a document's bytes, code page 932 or UTF-8, worked on as bytes. They are split
// at the document's break as BuildLineTable splits the decoded text: no byte of a two-byte
// code page 932 character is CR or LF, and a lead byte before CR is a byte on its own; no byte
// of a UTF-8 sequence is below 0x80. So the two splits agree line for line.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "core/line_break.h"

namespace tavisk {

inline constexpr std::string_view CrLfBytes = "\r\n";

inline std::string_view LineBreakBytes(LineBreak lineBreak) {
    return lineBreak == LineBreak::Lf ? std::string_view("\n") : CrLfBytes;
}

// Where each line begins, 8 bytes a line: a line ends where the next one begins, less the
// break. A table of millions of lines is held while they are sorted, beside the document.
class DocumentLines {
public:
    // Lines that begin at starts[0 .. n-1], each followed by a break of `breakSize` bytes but
    // the last one when `breakAdded`; starts[n] is where a line after the last would begin
    // (one break beyond the document's end when the break was added).
    DocumentLines(std::vector<std::size_t> starts, std::size_t breakSize, bool breakAdded)
        : starts_(std::move(starts)), breakSize_(breakSize), breakAdded_(breakAdded) {}

    std::size_t Count() const { return starts_.size() - 1; }
    std::size_t Start(std::size_t i) const { return starts_[i]; }
    // Without its break.
    std::size_t Length(std::size_t i) const { return starts_[i + 1] - starts_[i] - breakSize_; }
    std::size_t End(std::size_t i) const { return starts_[i + 1] - breakSize_; }
    // The document does not end with its break: its last line has none, and BuildLineTable
    // would have appended one.
    bool BreakAdded() const { return breakAdded_; }
    // Where line i's entry is held, for a prefetch.
    const void* EntryOf(std::size_t i) const { return &starts_[i]; }

    // Where each line's key from cell column `column` begins in its line, when the split found
    // them (SplitUtf8Lines), 4 bytes a line: an offset, NoKeyStart or FarKeyStart; empty
    // otherwise, or for another column.
    static constexpr std::uint32_t NoKeyStart = 0xFFFFFFFF;       // the key is empty
    static constexpr std::uint32_t FarKeyStart = NoKeyStart - 1;  // too far in to be held
    std::span<const std::uint32_t> KeyStarts(std::int32_t column) const {
        return column == keyColumn_ ? std::span<const std::uint32_t>(keyStarts_)
                                    : std::span<const std::uint32_t>();
    }
    void SetKeyStarts(std::int32_t column, std::vector<std::uint32_t> keyStarts) {
        keyColumn_ = column;
        keyStarts_ = std::move(keyStarts);
    }

private:
    std::vector<std::size_t> starts_;
    std::size_t breakSize_;
    bool breakAdded_;
    std::int32_t keyColumn_ = 0;
    std::vector<std::uint32_t> keyStarts_;
};

// The lines of the document's text, which begins at `textStart` (after a byte-order mark),
// found in `parts` parts of the text side by side (0: as many as pay).
DocumentLines SplitDocumentLines(std::string_view document, LineBreak lineBreak = LineBreak::CrLf,
                                 std::size_t textStart = 0, std::size_t parts = 0);

// The lines of a UTF-8 document's text as SplitDocumentLines finds them, with where each
// line's key from cell column `column` begins (Utf8KeyBytesOf), found while the line's bytes
// are at hand from the split.
DocumentLines SplitUtf8Lines(std::string_view document, LineBreak lineBreak, std::size_t textStart,
                             std::int32_t column, std::size_t parts = 0);

// Where each of `parts` parts of `text` begins, and at the end text.size(): every part but the
// last ends just after a break, so that no line lies across two parts; a part may be empty.
// With `parts` 0, as many as pay.
std::vector<std::size_t> PartsEndingAtBreaks(std::string_view text, LineBreak lineBreak,
                                             std::size_t parts = 0);

// Where the key of a line stands in its document: a part of the line.
// Left unset when made without a value, so that a table of millions of them is first written
// where it is filled, side by side.
struct ByteSpan {
    std::size_t start;
    std::size_t length;
};

// The same lines, with each line's key as `cut` cuts it from the line's bytes (a part of them)
// put in `keys`, a key a line, where it stands in the document: cut while the line's bytes are
// at hand from the split.
using KeyCut = std::function<std::string_view(std::string_view line)>;
DocumentLines SplitLinesCuttingKeys(std::string_view document, LineBreak lineBreak,
                                    std::size_t textStart, const KeyCut& cut,
                                    std::vector<ByteSpan>& keys, std::size_t parts = 0);

// The records of the document's text, which begins at `textStart`, each ended by one NUL
// byte instead of a line break: the same table, with NUL in the place of the break.
inline constexpr std::string_view RecordEnd{"\0", 1};
DocumentLines SplitRecords(std::string_view document, std::size_t textStart = 0);

// Where `parts` parts of the lines begin, each at a line start after a break, and the
// document's end: at least one part, fewer when the lines are too few. A break stands only at
// a multiple of `unitSize` bytes from the document's start (2 for UTF-16 text).
std::vector<std::size_t> PartsAtLineStarts(std::string_view document, std::string_view lineBreak,
                                           std::size_t parts, std::size_t unitSize = 1);

// The key of a line whose bytes are in their encoded form: its bytes from the byte column on,
// which decoded on their own are what BuildLineTable cuts from the decoded line.
inline std::string_view KeyBytesOf(std::string_view line, std::int32_t column) {
    const auto skipped = static_cast<std::size_t>(column - 1);
    return skipped < line.size() ? line.substr(skipped) : std::string_view();
}

}  // namespace tavisk
