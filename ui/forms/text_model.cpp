// SPDX-License-Identifier: MIT
#include "ui/forms/text_model.h"

#include <algorithm>
#include <cstring>

namespace tavisk::forms {

namespace {

// Long lines keep their column at about every this many units.
constexpr qsizetype CheckpointStep = 4096;
// Each entry holds the checkpoints of one line; the least recently used one makes room for a new
// one.
constexpr std::size_t LongLinesKept = 4;
// Past this many pieces an edit gathers the text into one first: splitting a piece moves all
// the pieces after it. A sorted document of a million lines is a million pieces, which an edit
// moves in a few milliseconds, far less than gathering them would take.
constexpr std::size_t MostPieces = std::size_t{1} << 21;
// The room for pieces that a text made of lines has beyond its own: edits split pieces, and
// the first ones should not move them all into a larger buffer.
constexpr std::size_t PiecesToSpare = 1 << 16;

const char16_t* UnitsOf(const QString& text) {
    return reinterpret_cast<const char16_t*>(text.constData());
}

// Counts as if the text began at column 0. The sum holds elsewhere in a line only if the text has
// no tab and no half of a pair that a neighbour completes; UpdateLines checks both before it
// relies on this.
std::int64_t CellsOfText(const CellTable& table, const QString& text) {
    ColumnCounter counter(table);
    for (QChar c : text) counter.Feed(c.unicode());
    return counter.Column();
}

bool IsWholeOriginal(const TextPieces& text) {
    return text.pieces.size() == 1 && !text.pieces[0].added && text.pieces[0].start == 0 &&
           text.pieces[0].length == text.original.size();
}

// The pieces into one string, kept in their place, also for every holder of them: the text
// stays the same, and the next reads and edits work on one piece.
void GatherPieces(TextPieces& text) {
    if ((text.pieces.empty() && !text.inOrder) || IsWholeOriginal(text)) return;
    const qsizetype length = text.Length();
    QString gathered(length, Qt::Uninitialized);
    char16_t* out = reinterpret_cast<char16_t*>(gathered.data());
    if (text.inOrder) {
        text.inOrder->ForEachChunk(
            text.original, 0, length,
            [&](const char16_t* units, qsizetype count) { out = std::copy_n(units, count, out); });
    } else {
        for (std::size_t i = 0; i < text.pieces.size(); ++i) {
            text.PrefetchAhead(i);
            out = std::copy_n(text.Units(text.pieces[i]), text.pieces[i].length, out);
        }
    }
    text.original = gathered;
    text.added.clear();
    text.inOrder.reset();
    // Fresh vectors: those of a text of many pieces would keep their room.
    text.pieces = std::vector<TextPiece>{TextPiece{false, 0, length}};
    text.ends = std::vector<qsizetype>{length};
}

// Adds lines of `original` to a text's pieces, each followed by the break or not: a line with
// the break after it one piece, and lines that follow each other in `original` one piece.
class LinePieces {
public:
    LinePieces(TextPieces& text, std::u16string_view lineBreak)
        : text_(text), lineBreak_(lineBreak) {}

    void AddLine(qsizetype start, qsizetype length, bool withBreak) {
        const auto breakLength = static_cast<qsizetype>(lineBreak_.size());
        if (!withBreak) return Add({false, start, length});
        if (start + length < text_.original.size())  // its break follows it
            return Add({false, start, length + breakLength});
        // A line that lacked its break: the break is put in the added text, once.
        Add({false, start, length});
        if (text_.added.isEmpty()) text_.added = QString::fromUtf16(lineBreak_.data(), breakLength);
        Add({true, 0, breakLength});
    }

private:
    void Add(TextPiece piece) {
        if (piece.length == 0) return;
        TextPiece* last = text_.pieces.empty() ? nullptr : &text_.pieces.back();
        if (last && !last->added && !piece.added && last->start + last->length == piece.start)
            last->length += piece.length;
        else
            text_.pieces.push_back(piece);
    }

    TextPieces& text_;
    std::u16string_view lineBreak_;
};

// The pieces of a text held as lines in order (without their ends, which the holder works out).
std::shared_ptr<TextPieces> PiecesOfLinesInOrder(const TextPieces& text) {
    const LinesInOrder& inOrder = *text.inOrder;
    const LineStarts& baseStarts = inOrder.base->starts;
    const std::u16string_view lineBreak = LineBreakText(inOrder.lines->lineBreak);
    auto pieces = std::make_shared<TextPieces>();
    pieces->original = text.original;
    pieces->pieces.reserve(inOrder.numbers.size() + 1 + PiecesToSpare);
    LinePieces lines(*pieces, lineBreak);
    for (std::size_t k = 0; k < inOrder.numbers.size(); ++k) {
        // The lines' starts are read at random: each is asked for some lines ahead of its turn.
        constexpr std::size_t Ahead = 16;
        if (k + Ahead < inOrder.numbers.size())
            baseStarts.PrefetchStart(inOrder.numbers[k + Ahead]);
        const std::uint32_t n = inOrder.numbers[k];
        const qsizetype end = n + 1 < baseStarts.size()
                                  ? baseStarts[n + 1] - static_cast<qsizetype>(lineBreak.size())
                                  : text.original.size();
        lines.AddLine(baseStarts[n], end - baseStarts[n], k + 1 < inOrder.lines->starts.size());
    }
    return pieces;
}

// Whether the units of `text` from `at` on begin with `lineBreak`.
bool BreakAt(const QString& text, qsizetype at, std::u16string_view lineBreak) {
    const auto length = static_cast<qsizetype>(lineBreak.size());
    return at + length <= text.size() &&
           std::u16string_view(UnitsOf(text) + at, lineBreak.size()) == lineBreak;
}

}  // namespace

char16_t LinesInOrder::At(const QString& original, qsizetype position) const {
    char16_t unit = 0;
    ForEachChunk(original, position, position + 1,
                 [&](const char16_t* units, qsizetype) { unit = units[0]; });
    return unit;
}

TextModel::TextModel() : cells_(&CellTable::For(CellRule::CodePage932)) {}

void TextModel::SetText(const QString& text) {
    auto pieces = std::make_shared<TextPieces>();
    pieces->original = text;
    // An empty text has no piece at all, so ends is empty too and length_ becomes 0.
    if (!text.isEmpty()) pieces->pieces.push_back({false, 0, text.size()});
    SetPieces(std::move(pieces));
}

void TextModel::SetLines(const QString& base, JoinedLines&& joined) {
    const std::vector<std::u16string_view>& lines = joined.lines;
    const char16_t* const units = UnitsOf(base);
    auto text = std::make_shared<TextPieces>();
    text->original = base;
    text->pieces.reserve(lines.size() + 1 + PiecesToSpare);
    LinePieces linePieces(*text, LineBreakText(lineBreak_));
    // Whether the lines are the very lines of the model's index that their numbers name: where
    // each of its lines starts in `base` is where it stands in a text that is `base` whole, and
    // else where its piece puts it.
    bool numbered = joined.lineNumbers.size() == lines.size() &&
                    text_->original.constData() == base.constData() &&
                    index_->lineBreak == lineBreak_ && index_->cells == cells_;
    std::vector<qsizetype> startsInBase;
    const LinesInOrder* inOrder = text_->inOrder.get();  // which tells the starts itself
    if (numbered && !IsWholeOriginal(*text_) && !inOrder) {
        startsInBase.assign(static_cast<std::size_t>(LineCount()), -1);
        numbered = ForEachLineInOriginal(
            [&](qsizetype line, qsizetype start) { startsInBase[line] = start; });
    }
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const qsizetype start = lines[i].data() - units;
        const auto length = static_cast<qsizetype>(lines[i].size());
        if (numbered) {
            const std::uint32_t n = joined.lineNumbers[i];
            const auto startInBase = [&] {
                if (!inOrder) return startsInBase.empty() ? LineStart(n) : startsInBase[n];
                return n < inOrder->numbers.size() ? inOrder->base->starts[inOrder->numbers[n]]
                                                   : qsizetype{-1};
            };
            numbered = n < static_cast<std::uint32_t>(LineCount()) && startInBase() == start &&
                       LineEnd(n) - LineStart(n) == length;
        }
        linePieces.AddLine(start, length, i + 1 < lines.size() || joined.lastHasBreak);
    }
    startsInBase = {};
    const std::size_t lineCount = lines.size() + 1;
    const bool lastHasBreak = joined.lastHasBreak;
    std::vector<std::uint32_t> numbers = std::move(joined.lineNumbers);
    joined = {};  // the pieces hold the lines now
    if (!numbered) return SetPieces(std::move(text), lineCount);
    std::shared_ptr<LineIndex> index = IndexByNumbers(numbers, lastHasBreak);
    numbers = {};
    text_ = std::move(text);
    ReindexPieces(0);
    length_ = text_->Length();
    index_ = std::move(index);
    longLines_.clear();
    maxKnown_ = false;
}

void TextModel::SetLinesInOrder(std::vector<std::uint32_t>&& numbers, bool lastHasBreak) {
    // Lines of lines in order are lines of the same text before them; of any other text, of the
    // text itself, whose lines' starts in the index are then their places in `original`.
    const std::shared_ptr<const LinesInOrder> before = text_->inOrder;
    if (!before) Gather();
    // An empty last line without a break is no line: the text ends with the break before it,
    // and so the lines in order, as any split of the text, end before it.
    if (!lastHasBreak && numbers.size() > 1 &&
        LineEnd(numbers.back()) == LineStart(numbers.back())) {
        numbers.pop_back();
        lastHasBreak = true;
    }
    auto inOrder = std::make_shared<LinesInOrder>();
    std::shared_ptr<LineIndex> index = IndexByNumbers(numbers, lastHasBreak);
    inOrder->length = index->starts.back();
    if (!lastHasBreak && !numbers.empty())
        inOrder->length += LineEnd(numbers.back()) - LineStart(numbers.back());
    if (inOrder->length == 0) return SetText(QString());
    if (before) {
        for (std::uint32_t& n : numbers) n = before->numbers[n];
        inOrder->base = before->base;
    } else {
        inOrder->base = index_;
    }
    inOrder->lines = index;
    inOrder->numbers = std::move(numbers);
    auto text = std::make_shared<TextPieces>();
    text->original = text_->original;
    text->inOrder = std::move(inOrder);
    text_ = std::move(text);
    length_ = text_->Length();
    index_ = std::move(index);
    longLines_.clear();
    maxKnown_ = false;
}

// A text of lines in order becomes pieces before anything but reading changes it or its lines.
void TextModel::OwnPieces() {
    if (!text_->inOrder) return;
    text_ = PiecesOfLinesInOrder(*text_);
    ReindexPieces(0);
}

// The index of a text made of the lines of the model's text that `numbers` names, in that
// order, each followed by the break but the last when `lastHasBreak` is false. The lines keep
// their widths: made from the model's index, without reading their units, which lie all over
// the text.
std::shared_ptr<LineIndex> TextModel::IndexByNumbers(const std::vector<std::uint32_t>& numbers,
                                                     bool lastHasBreak) const {
    const LineIndex& old = *index_;
    auto index = std::make_shared<LineIndex>();
    index->lineBreak = lineBreak_;
    index->cells = cells_;
    const std::size_t count = numbers.size() + 1;
    index->starts.reserve(count);
    // A new LineIndex already holds one line: its start at 0 is kept, while its width and tab bit
    // give way to those of the first line named.
    index->widths.clear();
    index->widths.reserve(count);
    index->hasTab.clear();
    index->hasTab.reserve(count);
    for (std::size_t k = 0; k < numbers.size(); ++k) {
        const std::uint32_t n = numbers[k];
        index->widths.push_back(old.widths[n]);
        index->hasTab.push_back(old.hasTab[n]);
        if (k + 1 < numbers.size() || lastHasBreak) {
            // With CR LF, lines of 1, 4 and 2 units start at 0, 3 and 9.
            index->starts.push_back(index->starts.back() + (LineEnd(n) - LineStart(n)) +
                                    BreakLength());
        }
    }
    // In these cases starts has one entry more than there are numbers, so this keeps the three
    // vectors the same length.
    if (lastHasBreak || numbers.empty()) {  // the empty line after the last break
        index->widths.push_back(0);
        index->hasTab.push_back(false);
    }
    return index;
}

void TextModel::Restore(const TextSnapshot& snapshot) {
    if (!snapshot.pieces_) return SetText(QString());
    const LineIndex* index = snapshot.index_.get();
    if (index->lineBreak != lineBreak_ || index->cells != cells_) {
        // Split anew at another break or counted in other cells: its lines in order are no
        // longer the lines of the index.
        text_ = snapshot.pieces_;
        OwnPieces();
        return SetPieces(text_);
    }
    text_ = snapshot.pieces_;
    length_ = text_->Length();
    index_ = snapshot.index_;
    longLines_.clear();
    maxKnown_ = false;
}

void TextModel::SetPieces(std::shared_ptr<TextPieces> text, std::size_t lineCount) {
    text_ = std::move(text);
    ReindexPieces(0);
    length_ = text_->Length();
    IndexLines(lineCount);
}

QString TextModel::Text() const {
    // Answered here because gathering leaves a text without pieces as it is, and original may
    // still hold units that edits have removed.
    if (length_ == 0) return QString();
    Gather();
    return text_->original;
}

template <typename F>
bool TextModel::ForEachLineInOriginal(F f, qsizetype firstLine, qsizetype endLine) const {
    if (length_ == 0 || index_->lineBreak != lineBreak_) return false;
    const TextPieces& text = *text_;
    const std::u16string_view lineBreak = LineBreakText(lineBreak_);
    const qsizetype lines = LinesBeforeTheEnd();
    const bool endsWithBreak = lines < LineCount();
    endLine = std::min(endLine, lines);
    if (text.inOrder) {
        // Each line is one of `original`'s, followed there by its break or `original`'s end.
        const LinesInOrder& inOrder = *text.inOrder;
        for (qsizetype line = firstLine; line < endLine; ++line)
            f(line, inOrder.base->starts[inOrder.numbers[static_cast<std::size_t>(line)]]);
        return true;
    }
    if (firstLine >= endLine) return true;
    // The piece that holds the line's first unit (or its break's).
    std::size_t i = PieceAt(index_->starts[firstLine]);
    for (qsizetype line = firstLine; line < endLine; ++line) {
        const qsizetype start = index_->starts[line];
        const qsizetype end = LineEnd(line);
        while (text.ends[i] <= start) ++i;
        const Piece& piece = text.pieces[i];
        if (piece.added || end > text.ends[i]) return false;
        const qsizetype at = piece.start + (start - (i == 0 ? 0 : text.ends[i - 1]));
        const qsizetype after = at + (end - start);
        const bool last = line + 1 == lines && !endsWithBreak;
        // A break in the same piece right after the line is a break after it in `original`;
        // a line at a piece's end needs a look there.
        const bool followed = after == text.original.size() ||
                              (!last && end + BreakLength() <= text.ends[i]) ||
                              BreakAt(text.original, after, lineBreak);
        if (!followed) return false;
        f(line, at);
    }
    return true;
}

qsizetype TextModel::LinesBeforeTheEnd() const {
    const bool endsWithBreak = LineCount() > 1 && index_->starts.back() == length_;
    return endsWithBreak ? LineCount() - 1 : LineCount();
}

std::optional<LinesInText> TextModel::LinesWhereTheyLie(LineBreak lineBreak, qsizetype firstLine,
                                                        qsizetype lineCount) const {
    if (lineBreak != lineBreak_ || IsWholeOriginal(*text_)) return std::nullopt;
    const qsizetype lines = LinesBeforeTheEnd();
    firstLine = std::clamp<qsizetype>(firstLine, 0, lines);
    const qsizetype endLine = firstLine + std::clamp<qsizetype>(lineCount, 0, lines - firstLine);
    LinesInText result{text_->original, {}};
    std::vector<std::u16string_view>& views = result.lines.lines;
    // And the line table's remainder.
    views.reserve(static_cast<std::size_t>(endLine - firstLine) + 1);
    const char16_t* const units = UnitsOf(text_->original);
    const bool found = ForEachLineInOriginal(
        [&](qsizetype line, qsizetype start) {
            views.emplace_back(units + start,
                               static_cast<std::size_t>(LineEnd(line) - LineStart(line)));
        },
        firstLine, endLine);
    if (!found) return std::nullopt;
    result.lines.endsWithBreak = endLine < lines || lines < LineCount();
    return result;
}

std::optional<LinesOfTextBefore> TextModel::LinesBefore(LineBreak lineBreak) const {
    if (!text_->inOrder || lineBreak != lineBreak_) return std::nullopt;
    return LinesOfTextBefore{text_->original, text_->inOrder, LinesBeforeTheEnd() < LineCount()};
}

QString TextSnapshot::Text() const {
    if (!pieces_) return QString();
    GatherPieces(*pieces_);
    return pieces_->original;
}

void TextModel::Gather() const { GatherPieces(*text_); }

// Text and index are tested apart, since one can be shared without the other: after SetLineBreak
// the model has its own index but still the snapshot's pieces.
void TextModel::Own() {
    if (text_.use_count() > 1) text_ = std::make_shared<TextPieces>(*text_);
    if (index_.use_count() > 1) index_ = std::make_shared<LineIndex>(*index_);
}

char16_t TextModel::At(qsizetype position) const {
    if (text_->inOrder) return text_->inOrder->At(text_->original, position);
    const std::size_t i = PieceAt(position);
    const qsizetype pieceStart = i == 0 ? 0 : text_->ends[i - 1];
    return PieceUnits(text_->pieces[i])[position - pieceStart];
}

QString TextModel::Mid(qsizetype from, qsizetype to) const {
    // Bounds outside the text are cut to it, and a `to` before `from` gives an empty string.
    from = std::clamp<qsizetype>(from, 0, length_);
    to = std::clamp<qsizetype>(to, from, length_);
    QString text(to - from, Qt::Uninitialized);
    char16_t* out = reinterpret_cast<char16_t*>(text.data());
    ForEachChunk(from, to, [&](const char16_t* units, qsizetype count) {
        std::memcpy(out, units, static_cast<std::size_t>(count) * sizeof(char16_t));
        out += count;
    });
    return text;
}

const char16_t* TextModel::PieceUnits(const Piece& piece) const { return text_->Units(piece); }

// With pieces ending at 3 and 7, position 2 is in piece 0 and position 3 in piece 1, as an end is
// exclusive.
std::size_t TextModel::PieceAt(qsizetype position) const {
    return static_cast<std::size_t>(
        std::upper_bound(text_->ends.begin(), text_->ends.end(), position) - text_->ends.begin());
}

void TextModel::SplitAt(qsizetype position) {
    // Both ends of the text are piece boundaries already.
    if (position <= 0 || position >= length_) return;
    const std::size_t i = PieceAt(position);
    const qsizetype pieceStart = i == 0 ? 0 : text_->ends[i - 1];
    if (pieceStart == position) return;
    Piece tail = text_->pieces[i];
    const qsizetype head = position - pieceStart;
    text_->pieces[i].length = head;
    tail.start += head;
    tail.length -= head;
    text_->pieces.insert(text_->pieces.begin() + static_cast<std::ptrdiff_t>(i) + 1, tail);
    // The old end now belongs to the tail: a piece of 10 units split at 4 turns the ends {10} into
    // {4, 10}.
    text_->ends.insert(text_->ends.begin() + static_cast<std::ptrdiff_t>(i), position);
}

void TextModel::ReindexPieces(std::size_t from) {
    // As much room as the pieces have: an edit that adds one does not move them all.
    text_->ends.reserve(text_->pieces.capacity());
    text_->ends.resize(text_->pieces.size());
    // The ends before `from` are taken as right, so `from` must be no later than the first piece
    // that changed.
    qsizetype end = from == 0 ? 0 : text_->ends[from - 1];
    for (std::size_t i = from; i < text_->pieces.size(); ++i) {
        end += text_->pieces[i].length;
        text_->ends[i] = end;
    }
}

QString TextModel::Replace(qsizetype from, qsizetype to, const QString& text) {
    from = std::clamp<qsizetype>(from, 0, length_);
    to = std::clamp<qsizetype>(to, from, length_);
    // Past this many pieces finding one, and splitting one, costs time in their number: an
    // edit works on the gathered text.
    OwnPieces();
    if (text_->pieces.size() > MostPieces) Gather();
    Own();
    const QString removed = Mid(from, to);
    ForgetColumnsFrom(from);
    SplitAt(from);
    SplitAt(to);
    const auto boundary = [&](qsizetype position) {
        return static_cast<std::size_t>(
            std::upper_bound(text_->ends.begin(), text_->ends.end(), position) -
            text_->ends.begin());
    };
    const std::size_t first = from == 0 ? 0 : boundary(from);
    const std::size_t last = to == 0 ? 0 : boundary(to);
    text_->pieces.erase(text_->pieces.begin() + static_cast<std::ptrdiff_t>(first),
                        text_->pieces.begin() + static_cast<std::ptrdiff_t>(last));
    if (!text.isEmpty()) {
        Piece* before = first > 0 ? &text_->pieces[first - 1] : nullptr;
        // Typing goes on where the last piece of typing ended: one piece grows.
        if (before && before->added && before->start + before->length == text_->added.size())
            before->length += text.size();
        else
            text_->pieces.insert(text_->pieces.begin() + static_cast<std::ptrdiff_t>(first),
                                 Piece{true, text_->added.size(), text.size()});
        text_->added += text;
    }
    ReindexPieces(first == 0 ? 0 : first - 1);
    length_ += text.size() - (to - from);
    UpdateLines(from, to, text.size(), removed, text);
    return removed;
}

void TextModel::SetLineBreak(LineBreak lineBreak) {
    lineBreak_ = lineBreak;
    OwnPieces();  // its lines in order are no longer the lines of the index
    IndexLines();
}

void TextModel::SetCellRule(CellRule rule) {
    cells_ = &CellTable::For(rule);
    OwnPieces();
    IndexLines();
}

qsizetype TextModel::LineEnd(qsizetype line) const {
    return line + 1 < LineCount() ? index_->starts[line + 1] - BreakLength() : length_;
}

qsizetype TextModel::LineOf(qsizetype position) const {
    return static_cast<qsizetype>(index_->starts.FirstAfter(position)) - 1;
}

bool TextModel::InsideBreak(qsizetype position) const {
    if (BreakLength() != 2) return false;
    const qsizetype line = LineOf(position);
    // With starts 0 and 4 the CR is unit 2 and the LF unit 3, so position 3 lies between them.
    return line + 1 < LineCount() && position == index_->starts[line + 1] - 1;
}

void TextModel::IndexLines(std::size_t lineCount) {
    longLines_.clear();
    // A snapshot's index stays as it is; an index of the model's own alone is made again in
    // its room.
    if (index_.use_count() > 1) index_ = std::make_shared<LineIndex>();
    index_->lineBreak = lineBreak_;
    index_->cells = cells_;
    index_->starts.Reset();
    index_->widths.clear();
    index_->hasTab.clear();
    index_->starts.reserve(lineCount);
    index_->widths.reserve(lineCount);
    index_->hasTab.reserve(lineCount);
    const bool crLf = lineBreak_ == LineBreak::CrLf;
    ColumnCounter counter(*cells_);
    bool tab = false;
    bool pendingCr = false;  // a CR whose next unit decides whether it is a break
    qsizetype position = 0;
    const auto endLine = [&](qsizetype nextStart) {
        index_->widths.push_back(static_cast<std::int32_t>(counter.Column()));
        index_->hasTab.push_back(tab);
        index_->starts.push_back(nextStart);
        counter = ColumnCounter(*cells_);
        tab = false;
    };
    const CellTable& cells = *cells_;
    ForEachChunk(0, length_, [&](const char16_t* units, qsizetype count) {
        for (qsizetype i = 0; i < count; ++i, ++position) {
            // Most units are ordinary ones (no break, tab or surrogate) after ordinary ones:
            // their cells are added up at one load a unit, without the questions below.
            if (!pendingCr && counter.AtCharacterStart()) {
                std::int64_t run = 0;
                const qsizetype from = i;
                for (; i < count; ++i) {
                    const std::uint8_t c = cells.Cells(units[i]);
                    if (c == CellTable::Special) break;
                    run += c;
                }
                counter.Add(run);
                position += i - from;
                if (i == count) break;
            }
            const char16_t unit = units[i];
            if (unit > u'\r') [[likely]] {
                if (pendingCr) [[unlikely]] {
                    counter.Feed(u'\r');
                    pendingCr = false;
                }
                counter.Feed(unit);
                continue;
            }
            if (unit == u'\n' && (!crLf || pendingCr)) {
                pendingCr = false;
                endLine(position + 1);
                continue;
            }
            if (pendingCr) {
                counter.Feed(u'\r');
                pendingCr = false;
            }
            if (unit == u'\r' && crLf) {
                pendingCr = true;
                continue;
            }
            if (unit == u'\t') tab = true;
            counter.Feed(unit);
        }
    });
    if (pendingCr) counter.Feed(u'\r');
    index_->widths.push_back(static_cast<std::int32_t>(counter.Column()));
    index_->hasTab.push_back(tab);
    maxKnown_ = false;
}

void TextModel::MeasureLine(qsizetype line) {
    ColumnCounter counter(*cells_);
    bool tab = false;
    // Reads the line anew between its start and its end, so starts and length_ must already be
    // those of the edited text.
    ForEachChunk(index_->starts[line], LineEnd(line), [&](const char16_t* units, qsizetype count) {
        for (qsizetype i = 0; i < count; ++i) {
            tab = tab || units[i] == u'\t';
            counter.Feed(units[i]);
        }
    });
    index_->widths[line] = static_cast<std::int32_t>(counter.Column());
    index_->hasTab[line] = tab;
}

void TextModel::UpdateLines(qsizetype from, qsizetype removedTo, qsizetype added,
                            const QString& removed, const QString& text) {
    // A line start stays where both units of its break stay; starts whose break the edit
    // touched go, and the edited stretch is searched for new ones.
    const qsizetype k = BreakLength();
    const qsizetype delta = added - (removedTo - from);
    const std::size_t first = index_->starts.FirstAfter(from);
    const std::size_t last = index_->starts.FirstFrom(removedTo + k, first);
    const bool hadWidest =
        maxKnown_ && std::any_of(index_->widths.begin() + static_cast<std::ptrdiff_t>(first - 1),
                                 index_->widths.begin() + static_cast<std::ptrdiff_t>(last),
                                 [&](std::int32_t w) { return w == maxCells_; });
    const std::int32_t oldWidth = index_->widths[first - 1];
    const auto at = [](auto& v, std::size_t i) {
        return v.begin() + static_cast<std::ptrdiff_t>(i);
    };
    index_->starts.Erase(first, last);
    index_->widths.erase(at(index_->widths, first), at(index_->widths, last));
    index_->hasTab.erase(at(index_->hasTab, first), at(index_->hasTab, last));
    index_->starts.Move(first, delta);

    std::vector<qsizetype> found;
    const qsizetype scanFrom = std::max<qsizetype>(from + 1 - k, 0);
    const qsizetype scanTo = std::min(from + added + k - 1, length_);
    const QString stretch = Mid(scanFrom, scanTo);
    for (qsizetype p = std::max<qsizetype>(from + 1, k); p <= scanTo; ++p) {
        const qsizetype i = p - scanFrom;
        const bool isBreak =
            k == 2 ? stretch[i - 2] == u'\r' && stretch[i - 1] == u'\n' : stretch[i - 1] == u'\n';
        if (isBreak) found.push_back(p);
    }
    index_->starts.Insert(first, found);
    index_->widths.insert(at(index_->widths, first), found.size(), 0);
    index_->hasTab.insert(at(index_->hasTab, first), found.size(), false);

    const qsizetype line = static_cast<qsizetype>(first) - 1;
    const bool oneLine = first == last && found.empty();
    const bool pairAtEdge = (from > 0 && IsHighSurrogate(At(from - 1))) ||
                            (from + added < length_ && IsLowSurrogate(At(from + added)));
    std::int32_t widest = 0;
    if (oneLine && !index_->hasTab[line] && !text.contains(u'\t') && !pairAtEdge) {
        // Without a tab in the line, its later characters keep their cells.
        index_->widths[line] = static_cast<std::int32_t>(oldWidth + CellsOfText(*cells_, text) -
                                                         CellsOfText(*cells_, removed));
        widest = index_->widths[line];
    } else {
        for (qsizetype l = line; l <= line + static_cast<qsizetype>(found.size()); ++l) {
            MeasureLine(l);
            widest = std::max(widest, index_->widths[l]);
        }
    }
    if (widest >= maxCells_)
        maxCells_ = widest;
    else if (hadWidest)
        maxKnown_ = false;
}

std::int64_t TextModel::MaxCells() const {
    if (!maxKnown_) {
        maxCells_ = index_->widths.empty()
                        ? 0
                        : *std::max_element(index_->widths.begin(), index_->widths.end());
        maxKnown_ = true;
    }
    return maxCells_;
}

std::int64_t TextModel::ColumnFrom(qsizetype from, qsizetype to, std::int64_t column) const {
    // `from` must be the start of a character, as the counter begins with no high surrogate held,
    // and `column` must be its column, since tabs depend on it.
    ColumnCounter counter(*cells_, column);
    ForEachChunk(from, to, [&](const char16_t* units, qsizetype count) {
        for (qsizetype i = 0; i < count; ++i) counter.Feed(units[i]);
    });
    return counter.Column();
}

// The reference returned holds until the next call, which may erase or move entries.
TextModel::LongLine& TextModel::LongLineAt(qsizetype line) const {
    const qsizetype start = index_->starts[line];
    ++useCount_;
    for (LongLine& entry : longLines_) {
        // An entry is known by its line's start, not its number; ForgetColumnsFrom drops the
        // entries whose start an edit could shift.
        if (entry.start == start) {
            entry.used = useCount_;
            return entry;
        }
    }
    if (longLines_.size() >= LongLinesKept) {
        const auto oldest =
            std::min_element(longLines_.begin(), longLines_.end(),
                             [](const LongLine& a, const LongLine& b) { return a.used < b.used; });
        longLines_.erase(oldest);
    }
    longLines_.push_back({start, {{0, 0}}, useCount_});
    return longLines_.back();
}

void TextModel::ExtendCheckpoints(LongLine& entry, qsizetype lineEnd, qsizetype offset,
                                  std::int64_t column) const {
    // Until a checkpoint lies beyond the offset, or beyond the column, or the line ends.
    for (;;) {
        const Checkpoint last = entry.checkpoints.back();
        const qsizetype from = entry.start + last.offset;
        if (from >= lineEnd) return;
        // Callers pass -1 for the limit they do not use. In a long line without surrogates, offset
        // 10000 needs checkpoints at 4096, 8192 and 12288.
        if (offset >= 0 && last.offset > offset) return;
        if (column >= 0 && last.column > column) return;
        qsizetype to = std::min(from + CheckpointStep, lineEnd);
        // A step that would part a pair ends one unit earlier, because a count begun at the low
        // half would take it for a character alone.
        if (to < lineEnd && IsLowSurrogate(At(to)) && IsHighSurrogate(At(to - 1))) --to;
        entry.checkpoints.push_back({to - entry.start, ColumnFrom(from, to, last.column)});
    }
}

std::int64_t TextModel::ColumnOf(qsizetype position) const {
    const qsizetype line = LineOf(position);
    const qsizetype start = index_->starts[line];
    // A position inside the break gets the column of the line's end.
    position = std::min(position, LineEnd(line));
    // Up to 8192 units are counted straight from the line's start, so ordinary lines take no entry
    // from the long ones.
    if (position - start <= 2 * CheckpointStep) return ColumnFrom(start, position, 0);
    LongLine& entry = LongLineAt(line);
    ExtendCheckpoints(entry, LineEnd(line), position - start, -1);
    const auto after =
        std::upper_bound(entry.checkpoints.begin(), entry.checkpoints.end(), position - start,
                         [](qsizetype offset, const Checkpoint& c) { return offset < c.offset; });
    // The checkpoint at offset 0 ensures that there is one to step back to, and at most 4096 units
    // are left to count.
    const Checkpoint& base = *(after - 1);
    return ColumnFrom(start + base.offset, position, base.column);
}

qsizetype TextModel::PositionAtColumn(qsizetype line, std::int64_t column) const {
    const qsizetype start = index_->starts[line];
    const qsizetype end = LineEnd(line);
    qsizetype from = start;
    std::int64_t fromColumn = 0;
    if (end - start > 2 * CheckpointStep) {
        LongLine& entry = LongLineAt(line);
        // The column must not be negative: the search below steps back one checkpoint, and the
        // first stands at column 0.
        ExtendCheckpoints(entry, end, -1, column);
        const auto after = std::upper_bound(
            entry.checkpoints.begin(), entry.checkpoints.end(), column,
            [](std::int64_t c, const Checkpoint& point) { return c < point.column; });
        const Checkpoint& base = *(after - 1);
        from = start + base.offset;
        fromColumn = base.column;
    }
    // The next checkpoint, if the line goes on that far, is beyond the column and at most 4096
    // units away, so the stretch holds the character sought. A short line fits in it whole.
    const QString stretch = Mid(from, std::min(end, from + 2 * CheckpointStep + 2));
    ColumnCounter counter(*cells_, fromColumn);
    const qsizetype n = stretch.size();
    for (qsizetype i = 0; i < n; ++i) {
        const qsizetype charStart = i;
        counter.Feed(stretch[i].unicode());
        // Both halves are fed before the column is compared, so that the pair is measured as one
        // character and its start is returned.
        if (IsHighSurrogate(stretch[i].unicode()) && i + 1 < n &&
            IsLowSurrogate(stretch[i + 1].unicode()))
            counter.Feed(stretch[++i].unicode());
        // For a one-cell letter, a tab and another letter, cells 1 to 7 give the tab at unit 1,
        // and cell 8 gives the letter at unit 2.
        if (counter.Column() > column) return from + charStart;
    }
    return from + n;
}

void TextModel::ForgetColumnsFrom(qsizetype position) {
    std::erase_if(longLines_, [&](const LongLine& entry) { return entry.start > position; });
    for (LongLine& entry : longLines_) {
        std::erase_if(entry.checkpoints, [&](const Checkpoint& c) {
            // Offset 0 stays because the searches step back to it. A checkpoint at the position
            // itself stays too, as its column counts only units before the edit.
            return c.offset > 0 && entry.start + c.offset > position;
        });
    }
}

}  // namespace tavisk::forms
