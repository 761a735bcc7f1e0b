#include "ui/forms/text_model.h"

#include <algorithm>
#include <cstring>

namespace tavisk::forms {

namespace {

// Long lines keep their column at about every this many units.
constexpr qsizetype CheckpointStep = 4096;
constexpr std::size_t LongLinesKept = 4;
constexpr std::size_t MostPieces = 4096;

const char16_t* UnitsOf(const QString& text) {
    return reinterpret_cast<const char16_t*>(text.constData());
}

std::int64_t CellsOfText(const CellTable& table, const QString& text) {
    ColumnCounter counter(table);
    for (QChar c : text) counter.Feed(c.unicode());
    return counter.Column();
}

}  // namespace

TextModel::TextModel() : cells_(&CellTable::For(CellRule::CodePage932)) {}

void TextModel::SetText(const QString& text) {
    original_ = text;
    added_.clear();
    std::vector<Piece> pieces;
    if (!text.isEmpty()) pieces.push_back({false, 0, text.size()});
    SetPieces(std::move(pieces));
}

void TextModel::SetLines(const QString& base, std::span<const std::u16string_view> lines,
                         bool lastHasBreak) {
    const char16_t* const units = UnitsOf(base);
    const std::u16string_view lineBreak = LineBreakText(lineBreak_);
    const auto breakLength = static_cast<qsizetype>(lineBreak.size());
    bool breakAdded = false;  // a line lacked its break: it is put in the added text, once
    std::vector<Piece> pieces;
    pieces.reserve(lines.size() + 1);
    const auto add = [&](Piece piece) {
        if (piece.length == 0) return;
        Piece* last = pieces.empty() ? nullptr : &pieces.back();
        if (last && !last->added && !piece.added && last->start + last->length == piece.start)
            last->length += piece.length;
        else
            pieces.push_back(piece);
    };
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const qsizetype start = lines[i].data() - units;
        const auto length = static_cast<qsizetype>(lines[i].size());
        if (i + 1 == lines.size() && !lastHasBreak) {
            add({false, start, length});
        } else if (start + length < base.size()) {  // its break follows it
            add({false, start, length + breakLength});
        } else {
            add({false, start, length});
            add({true, 0, breakLength});
            breakAdded = true;
        }
    }
    // Nothing changes until the pieces are in hand.
    original_ = base;
    added_ = breakAdded ? QString::fromUtf16(lineBreak.data(), breakLength) : QString();
    SetPieces(std::move(pieces));
}

void TextModel::SetPieces(std::vector<Piece> pieces) {
    pieces_ = std::move(pieces);
    pieceEnds_ = std::vector<qsizetype>();
    ReindexPieces(0);
    length_ = pieceEnds_.empty() ? 0 : pieceEnds_.back();
    IndexLines();
}

QString TextModel::Text() const {
    if (length_ == 0) return QString();
    if (pieces_.size() != 1 || pieces_[0].added || pieces_[0].start != 0 ||
        pieces_[0].length != original_.size())
        Gather();
    return original_;
}

void TextModel::Gather() const {
    // Gathered once and kept: the next read, and the next edits, work on one piece.
    QString text(length_, Qt::Uninitialized);
    char16_t* out = reinterpret_cast<char16_t*>(text.data());
    ForEachChunk(0, length_, [&](const char16_t* units, qsizetype count) {
        std::memcpy(out, units, static_cast<std::size_t>(count) * sizeof(char16_t));
        out += count;
    });
    original_ = text;
    added_.clear();
    // Fresh vectors: those of a text of many pieces would keep their room.
    pieces_ = std::vector<Piece>{Piece{false, 0, length_}};
    pieceEnds_ = std::vector<qsizetype>{length_};
}

char16_t TextModel::At(qsizetype position) const {
    const std::size_t i = PieceAt(position);
    const qsizetype pieceStart = i == 0 ? 0 : pieceEnds_[i - 1];
    return PieceUnits(pieces_[i])[position - pieceStart];
}

QString TextModel::Mid(qsizetype from, qsizetype to) const {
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

const char16_t* TextModel::PieceUnits(const Piece& piece) const {
    return UnitsOf(piece.added ? added_ : original_) + piece.start;
}

std::size_t TextModel::PieceAt(qsizetype position) const {
    return static_cast<std::size_t>(
        std::upper_bound(pieceEnds_.begin(), pieceEnds_.end(), position) - pieceEnds_.begin());
}

void TextModel::SplitAt(qsizetype position) {
    if (position <= 0 || position >= length_) return;
    const std::size_t i = PieceAt(position);
    const qsizetype pieceStart = i == 0 ? 0 : pieceEnds_[i - 1];
    if (pieceStart == position) return;
    Piece tail = pieces_[i];
    const qsizetype head = position - pieceStart;
    pieces_[i].length = head;
    tail.start += head;
    tail.length -= head;
    pieces_.insert(pieces_.begin() + static_cast<std::ptrdiff_t>(i) + 1, tail);
    pieceEnds_.insert(pieceEnds_.begin() + static_cast<std::ptrdiff_t>(i), position);
}

void TextModel::ReindexPieces(std::size_t from) {
    pieceEnds_.resize(pieces_.size());
    qsizetype end = from == 0 ? 0 : pieceEnds_[from - 1];
    for (std::size_t i = from; i < pieces_.size(); ++i) {
        end += pieces_[i].length;
        pieceEnds_[i] = end;
    }
}

QString TextModel::Replace(qsizetype from, qsizetype to, const QString& text) {
    from = std::clamp<qsizetype>(from, 0, length_);
    to = std::clamp<qsizetype>(to, from, length_);
    // Past this many pieces finding one, and splitting one, costs time in their number: an
    // edit works on the gathered text.
    if (pieces_.size() > MostPieces) Gather();
    const QString removed = Mid(from, to);
    ForgetColumnsFrom(from);
    SplitAt(from);
    SplitAt(to);
    const auto boundary = [&](qsizetype position) {
        return static_cast<std::size_t>(
            std::upper_bound(pieceEnds_.begin(), pieceEnds_.end(), position) - pieceEnds_.begin());
    };
    const std::size_t first = from == 0 ? 0 : boundary(from);
    const std::size_t last = to == 0 ? 0 : boundary(to);
    pieces_.erase(pieces_.begin() + static_cast<std::ptrdiff_t>(first),
                  pieces_.begin() + static_cast<std::ptrdiff_t>(last));
    if (!text.isEmpty()) {
        Piece* before = first > 0 ? &pieces_[first - 1] : nullptr;
        // Typing goes on where the last piece of typing ended: one piece grows.
        if (before && before->added && before->start + before->length == added_.size())
            before->length += text.size();
        else
            pieces_.insert(pieces_.begin() + static_cast<std::ptrdiff_t>(first),
                           Piece{true, added_.size(), text.size()});
        added_ += text;
    }
    ReindexPieces(first == 0 ? 0 : first - 1);
    length_ += text.size() - (to - from);
    UpdateLines(from, to, text.size(), removed, text);
    return removed;
}

void TextModel::SetLineBreak(LineBreak lineBreak) {
    lineBreak_ = lineBreak;
    IndexLines();
}

void TextModel::SetCellRule(CellRule rule) {
    cells_ = &CellTable::For(rule);
    IndexLines();
}

qsizetype TextModel::LineEnd(qsizetype line) const {
    return line + 1 < LineCount() ? starts_[line + 1] - BreakLength() : length_;
}

qsizetype TextModel::LineOf(qsizetype position) const {
    return std::upper_bound(starts_.begin(), starts_.end(), position) - starts_.begin() - 1;
}

bool TextModel::InsideBreak(qsizetype position) const {
    if (BreakLength() != 2) return false;
    const qsizetype line = LineOf(position);
    return line + 1 < LineCount() && position == starts_[line + 1] - 1;
}

void TextModel::IndexLines() {
    longLines_.clear();
    starts_.assign(1, 0);
    widths_.clear();
    hasTab_.clear();
    const bool crLf = lineBreak_ == LineBreak::CrLf;
    ColumnCounter counter(*cells_);
    bool tab = false;
    bool pendingCr = false;  // a CR whose next unit decides whether it is a break
    qsizetype position = 0;
    const auto endLine = [&](qsizetype nextStart) {
        widths_.push_back(static_cast<std::int32_t>(counter.Column()));
        hasTab_.push_back(tab);
        starts_.push_back(nextStart);
        counter = ColumnCounter(*cells_);
        tab = false;
    };
    ForEachChunk(0, length_, [&](const char16_t* units, qsizetype count) {
        for (qsizetype i = 0; i < count; ++i, ++position) {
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
    widths_.push_back(static_cast<std::int32_t>(counter.Column()));
    hasTab_.push_back(tab);
    maxKnown_ = false;
}

void TextModel::MeasureLine(qsizetype line) {
    ColumnCounter counter(*cells_);
    bool tab = false;
    ForEachChunk(starts_[line], LineEnd(line), [&](const char16_t* units, qsizetype count) {
        for (qsizetype i = 0; i < count; ++i) {
            tab = tab || units[i] == u'\t';
            counter.Feed(units[i]);
        }
    });
    widths_[line] = static_cast<std::int32_t>(counter.Column());
    hasTab_[line] = tab;
}

void TextModel::UpdateLines(qsizetype from, qsizetype removedTo, qsizetype added,
                            const QString& removed, const QString& text) {
    // A line start stays where both units of its break stay; starts whose break the edit
    // touched go, and the edited stretch is searched for new ones.
    const qsizetype k = BreakLength();
    const qsizetype delta = added - (removedTo - from);
    const auto firstIt = std::upper_bound(starts_.begin(), starts_.end(), from);
    const auto lastIt = std::lower_bound(firstIt, starts_.end(), removedTo + k);
    const std::size_t first = static_cast<std::size_t>(firstIt - starts_.begin());
    const std::size_t last = static_cast<std::size_t>(lastIt - starts_.begin());
    const bool hadWidest =
        maxKnown_ && std::any_of(widths_.begin() + static_cast<std::ptrdiff_t>(first - 1),
                                 widths_.begin() + static_cast<std::ptrdiff_t>(last),
                                 [&](std::int32_t w) { return w == maxCells_; });
    const std::int32_t oldWidth = widths_[first - 1];
    const auto at = [](auto& v, std::size_t i) {
        return v.begin() + static_cast<std::ptrdiff_t>(i);
    };
    starts_.erase(at(starts_, first), at(starts_, last));
    widths_.erase(at(widths_, first), at(widths_, last));
    hasTab_.erase(at(hasTab_, first), at(hasTab_, last));
    for (std::size_t i = first; i < starts_.size(); ++i) starts_[i] += delta;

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
    starts_.insert(at(starts_, first), found.begin(), found.end());
    widths_.insert(at(widths_, first), found.size(), 0);
    hasTab_.insert(at(hasTab_, first), found.size(), 0);

    const qsizetype line = static_cast<qsizetype>(first) - 1;
    const bool oneLine = first == last && found.empty();
    const bool pairAtEdge = (from > 0 && IsHighSurrogate(At(from - 1))) ||
                            (from + added < length_ && IsLowSurrogate(At(from + added)));
    std::int32_t widest = 0;
    if (oneLine && !hasTab_[line] && !text.contains(u'\t') && !pairAtEdge) {
        // Without a tab in the line, its later characters keep their cells.
        widths_[line] = static_cast<std::int32_t>(oldWidth + CellsOfText(*cells_, text) -
                                                  CellsOfText(*cells_, removed));
        widest = widths_[line];
    } else {
        for (qsizetype l = line; l <= line + static_cast<qsizetype>(found.size()); ++l) {
            MeasureLine(l);
            widest = std::max(widest, widths_[l]);
        }
    }
    if (widest >= maxCells_)
        maxCells_ = widest;
    else if (hadWidest)
        maxKnown_ = false;
}

std::int64_t TextModel::MaxCells() const {
    if (!maxKnown_) {
        maxCells_ = widths_.empty() ? 0 : *std::max_element(widths_.begin(), widths_.end());
        maxKnown_ = true;
    }
    return maxCells_;
}

std::int64_t TextModel::ColumnFrom(qsizetype from, qsizetype to, std::int64_t column) const {
    ColumnCounter counter(*cells_, column);
    ForEachChunk(from, to, [&](const char16_t* units, qsizetype count) {
        for (qsizetype i = 0; i < count; ++i) counter.Feed(units[i]);
    });
    return counter.Column();
}

TextModel::LongLine& TextModel::LongLineAt(qsizetype line) const {
    const qsizetype start = starts_[line];
    ++useCount_;
    for (LongLine& entry : longLines_) {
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
        if (offset >= 0 && last.offset > offset) return;
        if (column >= 0 && last.column > column) return;
        qsizetype to = std::min(from + CheckpointStep, lineEnd);
        if (to < lineEnd && IsLowSurrogate(At(to)) && IsHighSurrogate(At(to - 1))) --to;
        entry.checkpoints.push_back({to - entry.start, ColumnFrom(from, to, last.column)});
    }
}

std::int64_t TextModel::ColumnOf(qsizetype position) const {
    const qsizetype line = LineOf(position);
    const qsizetype start = starts_[line];
    position = std::min(position, LineEnd(line));
    if (position - start <= 2 * CheckpointStep) return ColumnFrom(start, position, 0);
    LongLine& entry = LongLineAt(line);
    ExtendCheckpoints(entry, LineEnd(line), position - start, -1);
    const auto after =
        std::upper_bound(entry.checkpoints.begin(), entry.checkpoints.end(), position - start,
                         [](qsizetype offset, const Checkpoint& c) { return offset < c.offset; });
    const Checkpoint& base = *(after - 1);
    return ColumnFrom(start + base.offset, position, base.column);
}

qsizetype TextModel::PositionAtColumn(qsizetype line, std::int64_t column) const {
    const qsizetype start = starts_[line];
    const qsizetype end = LineEnd(line);
    qsizetype from = start;
    std::int64_t fromColumn = 0;
    if (end - start > 2 * CheckpointStep) {
        LongLine& entry = LongLineAt(line);
        ExtendCheckpoints(entry, end, -1, column);
        const auto after = std::upper_bound(
            entry.checkpoints.begin(), entry.checkpoints.end(), column,
            [](std::int64_t c, const Checkpoint& point) { return c < point.column; });
        const Checkpoint& base = *(after - 1);
        from = start + base.offset;
        fromColumn = base.column;
    }
    const QString stretch = Mid(from, std::min(end, from + 2 * CheckpointStep + 2));
    ColumnCounter counter(*cells_, fromColumn);
    const qsizetype n = stretch.size();
    for (qsizetype i = 0; i < n; ++i) {
        const qsizetype charStart = i;
        counter.Feed(stretch[i].unicode());
        if (IsHighSurrogate(stretch[i].unicode()) && i + 1 < n &&
            IsLowSurrogate(stretch[i + 1].unicode()))
            counter.Feed(stretch[++i].unicode());
        if (counter.Column() > column) return from + charStart;
    }
    return from + n;
}

void TextModel::ForgetColumnsFrom(qsizetype position) {
    std::erase_if(longLines_, [&](const LongLine& entry) { return entry.start > position; });
    for (LongLine& entry : longLines_) {
        std::erase_if(entry.checkpoints, [&](const Checkpoint& c) {
            return c.offset > 0 && entry.start + c.offset > position;
        });
    }
}

}  // namespace tavisk::forms
