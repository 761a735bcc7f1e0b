// SPDX-License-Identifier: MIT
#pragma once
// The text box's model: the document text exactly, in UTF-16 units, with an index of its line
// starts and each line's width in cells.
//
// The text is a piece table over the text it was given (shared, not copied) and a buffer of
// what edits added, so that setting a text costs no copy and typing anywhere in a large text
// costs no more than the pieces it touches. A text made of lines of another (a filtered
// document) is pieces of that text too; a sorted one, and a filter of it, is the numbers of its
// lines in the text before the sort (LinesInOrder) until it is edited. Lines are split at the
// document's line break only: in a CR LF document a lone CR or LF is a character of its line,
// in an LF document every CR is. Reading the whole text gathers it into one string once and
// keeps it.
//
// Columns are cells of the grid (text_cells.h). Long lines keep the column at every few
// thousand units, so that the column of a position, or the position at a column, costs time
// independent of the line's length.
#include <QString>
#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "core/cell_width.h"
#include "core/joined_lines.h"
#include "core/line_break.h"
#include "core/prefetch.h"
#include "core/text_lines.h"
#include "ui/forms/line_starts.h"
#include "ui/forms/text_cells.h"

namespace tavisk::forms {

// Where the lines of a text start, and each line's width in cells and whether it holds a
// tab, as split at `lineBreak` and counted in `cells`. Shared like the pieces.
struct LineIndex {
    LineStarts starts;
    std::vector<std::int32_t> widths{0};
    std::vector<bool> hasTab{false};  // a bit a line: a million lines take 125 kB
    LineBreak lineBreak = LineBreak::CrLf;
    const CellTable* cells = nullptr;
};

// A text made of the lines of another in an order of their own (a sort's result, or a filter's
// on it), held by the lines' numbers rather than as pieces: four bytes a line instead of
// twenty-four, beside the index of the text before (which its history keeps anyway) and the text's
// own index. Line k is line numbers[k] of `original` as `base` splits it, followed by the break
// when `lines` has a line after it; where `original`'s last line, which has no break, is followed
// by one, the break is the one of `lines`.
struct LinesInOrder {
    std::shared_ptr<const LineIndex> base;
    std::vector<std::uint32_t> numbers;
    std::shared_ptr<const LineIndex> lines;
    qsizetype length = 0;

    // Calls f(units, count) for the text from..to of `original`'s lines in this order.
    template <typename F>
    void ForEachChunk(const QString& original, qsizetype from, qsizetype to, F f) const;
    char16_t At(const QString& original, qsizetype position) const;
};

// The text as the model holds it: pieces of the text it was given (`original`) and of what
// edits added. Shared by the snapshots taken of it; the model copies it before it edits.
// Sixteen bytes: a sorted document of a million lines is a million pieces, which an edit
// before them moves.
struct TextPiece {
    bool added : 1;  // in `added`, else in `original`
    qsizetype start : 63;
    qsizetype length;
};
static_assert(sizeof(TextPiece) == 16);
struct TextPieces {
    QString original;
    QString added;
    std::vector<TextPiece> pieces;
    std::vector<qsizetype> ends;  // where each piece ends in the text
    // Instead of pieces, the lines of `original` in an order of their own, until an edit.
    std::shared_ptr<const LinesInOrder> inOrder;

    qsizetype Length() const {
        if (inOrder) return inOrder->length;
        return ends.empty() ? 0 : ends.back();
    }

    const char16_t* Units(const TextPiece& piece) const {
        return reinterpret_cast<const char16_t*>((piece.added ? added : original).constData()) +
               piece.start;
    }
    // The pieces of a sorted text lie all over the text before it: a read of them in order
    // fetches the one a few pieces past piece i early, so that its units are in the cache when
    // the read reaches it.
    void PrefetchAhead(std::size_t i) const {
        constexpr std::size_t Ahead = 8;
        if (i + Ahead >= pieces.size()) return;
        const char16_t* ahead = Units(pieces[i + Ahead]);
        Prefetch(ahead);
        Prefetch(ahead + 32);
    }
};

// A model's text as it stood, kept aside without a copy of its units, its pieces or its line
// index, to be given back to a model later (TextModel::Restore).
class TextSnapshot {
public:
    TextSnapshot() = default;
    QString Text() const;  // gathers the pieces into one string, for the model too

private:
    friend class TextModel;
    TextSnapshot(std::shared_ptr<TextPieces> pieces, std::shared_ptr<LineIndex> index)
        : pieces_(std::move(pieces)), index_(std::move(index)) {}
    std::shared_ptr<TextPieces> pieces_;
    std::shared_ptr<LineIndex> index_;
};

// The lines of a model's text where they lie in `text`, which keeps them alive.
struct LinesInText {
    QString text;
    TextLines lines;
};

// A text held as lines in order (TextModel::SetLinesInOrder): the text whose lines they are,
// whole, and their order. Line k of the model's text is line order->numbers[k] of `text`, split
// at the same break; the model's text ends with the break when `endsWithBreak`.
struct LinesOfTextBefore {
    QString text;
    std::shared_ptr<const LinesInOrder> order;
    bool endsWithBreak = false;
};

class TextModel {
public:
    TextModel();

    void SetText(const QString& text);
    // The text of `lines` (TakeLinesOfJoin), each followed by the document's line break except
    // the last when `lastHasBreak` is false. The lines are lines of `base`, as split at the
    // document's break: each ends where a break of `base` begins, or where `base` ends. `base` is
    // shared, not copied, and the lines become pieces of it: a line with the break after it one
    // piece, and lines that follow each other in `base` one piece.
    void SetLines(const QString& base, JoinedLines&& lines);
    // The model's own lines, as its index splits them, in the order of `numbers` (each the
    // number of a line that the text ends with a break or its end, each line once at most),
    // each followed by the break but the last when `lastHasBreak` is false: a sort's result, or
    // a filter's on it. The lines are held by their numbers, beside the index of the text
    // before, until the text is edited.
    void SetLinesInOrder(std::vector<std::uint32_t>&& numbers, bool lastHasBreak);
    QString Text() const;
    // The lines of the text as split at `lineBreak`, for a line command to read where they lie
    // without gathering the pieces: when the text is split at that break and every line lies in
    // one piece of the text the model was given, followed there by its break or that text's
    // end. Nothing otherwise, and for a text that is the text the model was given whole, which
    // Text() gives without a copy (a line table splits it faster than the index is read).
    // Only the lines firstLine.. (lineCount of them, or as many as there are) when asked: a
    // command then reads a large text's lines a block at a time. Those lines end with a break
    // (`endsWithBreak`) when any line follows them or the text ends with its break.
    std::optional<LinesInText> LinesWhereTheyLie(LineBreak lineBreak, qsizetype firstLine = 0,
                                                 qsizetype lineCount = AllLines) const;
    static constexpr qsizetype AllLines = std::numeric_limits<qsizetype>::max();
    // For a text held as lines in order and split at `lineBreak`, the text before them and
    // their order: a command that reads every line then reads that text front to back, where
    // the lines lie all over it. Nothing for any other text.
    std::optional<LinesOfTextBefore> LinesBefore(LineBreak lineBreak) const;
    // The text as it stands, and that text again, as SetText would set it (the caret and the
    // columns are the caller's). Taking a snapshot costs no copy: the pieces are shared until
    // either side edits, and gathering them for one gathers them for both.
    TextSnapshot Snapshot() const { return TextSnapshot(text_, index_); }
    void Restore(const TextSnapshot& snapshot);
    qsizetype Length() const { return length_; }
    char16_t At(qsizetype position) const;
    QString Mid(qsizetype from, qsizetype to) const;  // the units from..to (exclusive)

    // Puts `text` in place of the units from..to.
    QString Replace(qsizetype from, qsizetype to, const QString& text);  // gives the removed units

    void SetLineBreak(LineBreak lineBreak);
    LineBreak Break() const { return lineBreak_; }
    qsizetype BreakLength() const { return lineBreak_ == LineBreak::CrLf ? 2 : 1; }
    void SetCellRule(CellRule rule);
    const CellTable& Cells() const { return *cells_; }

    qsizetype LineCount() const { return static_cast<qsizetype>(index_->starts.size()); }
    qsizetype LineStart(qsizetype line) const { return index_->starts[line]; }
    qsizetype LineEnd(qsizetype line) const;  // before its break
    qsizetype LineOf(qsizetype position) const;
    // The line's break straddles the position (it lies between the break's two units).
    bool InsideBreak(qsizetype position) const;

    std::int64_t LineCells(qsizetype line) const { return index_->widths[line]; }
    std::int64_t MaxCells() const;
    std::int64_t ColumnOf(qsizetype position) const;  // the cells before it in its line
    // The start of the character of `line` that covers cell `column`, or the line's end.
    qsizetype PositionAtColumn(qsizetype line, std::int64_t column) const;

    // Calls f(const char16_t* units, qsizetype count) for the text from..to, piece by piece.
    template <typename F>
    void ForEachChunk(qsizetype from, qsizetype to, F f) const;

private:
    using Piece = TextPiece;
    struct Checkpoint {
        qsizetype offset;  // from the line start, at a character's start
        std::int64_t column;
    };
    struct LongLine {
        qsizetype start;
        std::vector<Checkpoint> checkpoints;  // rising, the first at offset 0
        std::uint64_t used = 0;
    };

    // `lineCount`, where known, is the number of lines, which the index then has room for.
    void SetPieces(std::shared_ptr<TextPieces> text, std::size_t lineCount = 0);
    // Calls f(line, start) with the start in `original` of each line firstLine..endLine - 1
    // that LinesWhereTheyLie gives, in order; false, at once, when a line does not lie there as
    // it requires.
    template <typename F>
    bool ForEachLineInOriginal(F f, qsizetype firstLine = 0, qsizetype endLine = AllLines) const;
    // The lines but the empty one after a final break.
    qsizetype LinesBeforeTheEnd() const;
    void Gather() const;  // the pieces into one
    void Own();           // a text (in pieces) and an index of its own before an edit
    void OwnPieces();     // pieces in place of lines in order
    std::shared_ptr<LineIndex> IndexByNumbers(const std::vector<std::uint32_t>& numbers,
                                              bool lastHasBreak) const;
    const char16_t* PieceUnits(const Piece& piece) const;
    std::size_t PieceAt(qsizetype position) const;  // the piece holding the unit
    void SplitAt(qsizetype position);
    void ReindexPieces(std::size_t from);
    void IndexLines(std::size_t lineCount = 0);
    void UpdateLines(qsizetype from, qsizetype removedTo, qsizetype added, const QString& removed,
                     const QString& text);
    void MeasureLine(qsizetype line);
    std::int64_t ColumnFrom(qsizetype from, qsizetype to, std::int64_t column) const;
    LongLine& LongLineAt(qsizetype line) const;
    void ExtendCheckpoints(LongLine& entry, qsizetype lineEnd, qsizetype offset,
                           std::int64_t column) const;
    void ForgetColumnsFrom(qsizetype position);

    std::shared_ptr<TextPieces> text_ = std::make_shared<TextPieces>();
    qsizetype length_ = 0;

    LineBreak lineBreak_ = LineBreak::CrLf;
    const CellTable* cells_;
    std::shared_ptr<LineIndex> index_ = std::make_shared<LineIndex>();
    mutable std::int64_t maxCells_ = 0;
    mutable bool maxKnown_ = true;
    mutable std::vector<LongLine> longLines_;
    mutable std::uint64_t useCount_ = 0;
};

template <typename F>
void LinesInOrder::ForEachChunk(const QString& original, qsizetype from, qsizetype to, F f) const {
    const LineStarts& starts = lines->starts;
    const LineStarts& baseStarts = base->starts;
    const std::u16string_view lineBreak = LineBreakText(lines->lineBreak);
    const auto breakLength = static_cast<qsizetype>(lineBreak.size());
    const char16_t* const units = reinterpret_cast<const char16_t*>(original.constData());
    std::size_t k = starts.FirstAfter(from) - 1;
    while (from < to) {
        // The lines lie all over `original`: the one a few lines ahead is fetched early.
        constexpr std::size_t Ahead = 8;
        if (k + Ahead < numbers.size()) Prefetch(units + baseStarts[numbers[k + Ahead]]);
        const std::uint32_t n = numbers[k];
        const qsizetype start = baseStarts[n];
        const bool breakInOriginal = n + 1 < baseStarts.size();
        const qsizetype content =
            (breakInOriginal ? baseStarts[n + 1] - breakLength : original.size()) - start;
        const bool withBreak = k + 1 < starts.size();
        // The line and its break as they stand in `original`, then a break of its own.
        const qsizetype inOriginal = content + (withBreak && breakInOriginal ? breakLength : 0);
        qsizetype offset = from - starts[k];
        if (offset < inOriginal) {
            const qsizetype count = std::min(to - from, inOriginal - offset);
            f(units + start + offset, count);
            from += count;
            offset += count;
        }
        if (from < to && withBreak && !breakInOriginal) {
            const qsizetype count = std::min(to - from, content + breakLength - offset);
            f(lineBreak.data() + (offset - content), count);
            from += count;
        }
        ++k;
    }
}

template <typename F>
void TextModel::ForEachChunk(qsizetype from, qsizetype to, F f) const {
    if (from >= to) return;
    const TextPieces& text = *text_;
    if (text.inOrder) return text.inOrder->ForEachChunk(text.original, from, to, f);
    std::size_t i = PieceAt(from);
    qsizetype pieceStart = i == 0 ? 0 : text.ends[i - 1];
    while (from < to) {
        text.PrefetchAhead(i);
        const Piece& piece = text.pieces[i];
        const qsizetype end = std::min(to, text.ends[i]);
        f(text.Units(piece) + (from - pieceStart), end - from);
        from = end;
        pieceStart = text.ends[i];
        ++i;
    }
}

}  // namespace tavisk::forms
