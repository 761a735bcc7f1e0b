// SPDX-License-Identifier: MIT
// Painting the text view: only the lines in sight, and of each line only the characters in
// sight, every one at its cell. Glyphs are drawn from the font's glyph indexes at positions of
// our own; a glyph wider than its cells is drawn narrower, inside them.
#include <QGlyphRun>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <array>

#include "ui/forms/text_marks.h"
#include "ui/forms/text_view.h"

namespace tavisk::forms {

namespace {

// The colours that characters are drawn in.
enum Ink { TextInk, SelectedInk, BreakInk, EscapeInk, InkCount };

bool InBasicPlane(char32_t character) { return character <= 0xFFFF; }

}  // namespace

struct TextView::Cell {
    char32_t character;  // what is drawn: the character, its mark or U+FFFD
    std::int64_t column;
    std::int64_t cells;
    Ink ink;
};

void TextView::paintEvent(QPaintEvent* event) {
    QPainter painter(viewport());
    const QRect area = event->rect();
    painter.fillRect(area, palette().base());
    painter.setFont(font());
    const qsizetype first = FirstLine() + area.top() / lineHeight_;
    const qsizetype last =
        std::min<qsizetype>(FirstLine() + area.bottom() / lineHeight_, Model().LineCount() - 1);
    for (qsizetype line = first; line <= last; ++line)
        PaintLine(painter, line, LineTop(line), area.left(), area.right());
    PaintPreedit(painter);
    if (hasFocus() && caretShown_ && preedit_.isEmpty()) {
        const QRect caret = CaretRectangle().translated(-viewport()->pos());
        if (caret.intersects(area)) painter.fillRect(caret, palette().text());
    }
}

void TextView::PaintLine(QPainter& painter, qsizetype line, int top, int left, int right) {
    const std::int64_t scroll = horizontalScrollBar()->value();
    const qsizetype lineStart = Model().LineStart(line);
    const qsizetype lineEnd = Model().LineEnd(line);
    const std::int64_t firstColumn = std::max<std::int64_t>((left + scroll) / CellPixels - 2, 0);
    const std::int64_t lastColumn = (right + scroll) / CellPixels + 1;
    const qsizetype from = Model().PositionAtColumn(line, firstColumn);
    const qsizetype selectionStart = std::max(editor_.SelectionStart(), lineStart);
    const qsizetype selectionEnd = editor_.SelectionEnd();

    // The selection's background; a selected line break shows as one cell more.
    if (selectionStart < selectionEnd && selectionStart <= lineEnd) {
        const int x0 = XOf(selectionStart);
        const int x1 = selectionEnd > lineEnd ? XOf(lineEnd) + CellPixels : XOf(selectionEnd);
        painter.fillRect(QRect(x0, top, x1 - x0, lineHeight_), palette().highlight());
    }

    // The characters in sight, at most two units a cell.
    const qsizetype to = std::min(lineEnd, from + 2 * (lastColumn - firstColumn + 4));
    const QString units = Model().Mid(from, to);
    std::vector<Cell> cells;
    cells.reserve(units.size());
    ColumnCounter counter(Model().Cells(), Model().ColumnOf(from));
    bool afterHigh = from > lineStart && IsHighSurrogate(Model().At(from - 1));
    for (qsizetype i = 0; i < units.size() && counter.Column() <= lastColumn; ++i) {
        const std::int64_t column = counter.Column();
        const qsizetype position = from + i;
        const char16_t unit = units[i].unicode();
        char32_t character = unit;
        counter.Feed(unit);
        const bool pair =
            IsHighSurrogate(unit) && i + 1 < units.size() && IsLowSurrogate(units[i + 1].unicode());
        if (pair) {
            const char16_t low = units[++i].unicode();
            character = QChar::surrogateToUcs4(unit, low);
            counter.Feed(low);
        }
        const bool selected = position >= selectionStart && position < selectionEnd;
        const Mark mark = pair ? Mark{MarkKind::None, unit} : MarkOf(unit, afterHigh);
        afterHigh = !pair && IsHighSurrogate(unit);
        Ink ink = selected ? SelectedInk : TextInk;
        if (mark.kind != MarkKind::None) {
            character = mark.glyph;
            if (!selected) ink = mark.kind == MarkKind::Escape ? EscapeInk : BreakInk;
        } else if (unit == u'\t') {
            continue;
        } else if (!pair && (IsHighSurrogate(unit) || IsLowSurrogate(unit))) {
            character = U'\uFFFD';
        }
        cells.push_back({character, column, counter.Column() - column, ink});
    }

    DrawCells(painter, cells, -scroll, top);
}

// Each character at x = left + 6 × its column, in its own cells.
void TextView::DrawCells(QPainter& painter, const std::vector<Cell>& cells, std::int64_t left,
                         int top) {
    // One look-up of the glyphs of the characters of the basic plane, with no string each.
    QString singles;
    singles.reserve(static_cast<qsizetype>(cells.size()));
    for (const Cell& cell : cells)
        if (InBasicPlane(cell.character)) singles += QChar(static_cast<char16_t>(cell.character));
    const QList<quint32> indexes = rawFont_.glyphIndexesForString(singles);
    const QList<QPointF> advances = rawFont_.advancesForGlyphIndexes(indexes);

    const std::array<QColor, InkCount> inks = {
        palette().text().color(), palette().highlightedText().color(), MarkColour(MarkKind::Break),
        MarkColour(MarkKind::Escape)};
    std::array<QList<quint32>, InkCount> glyphs;
    std::array<QList<QPointF>, InkCount> positions;
    std::array<qsizetype, InkCount> counts{};
    for (const Cell& cell : cells) ++counts[cell.ink];
    for (int ink = 0; ink < InkCount; ++ink) {
        glyphs[ink].reserve(counts[ink]);
        positions[ink].reserve(counts[ink]);
    }
    const int baseline = top + ascent_;
    qsizetype single = 0;
    for (const Cell& cell : cells) {
        const int x = static_cast<int>(left + cell.column * CellPixels);
        const int width = static_cast<int>(cell.cells * CellPixels);
        if (InBasicPlane(cell.character)) {
            const qsizetype k = single++;
            if (k < indexes.size() && indexes[k] != 0 && advances[k].x() <= width + 0.5) {
                glyphs[cell.ink].append(indexes[k]);
                positions[cell.ink].append(QPointF(x, baseline));
                continue;
            }
        }
        // A glyph from another font, or one wider than its cells: drawn alone, squeezed into
        // its cells.
        const QString text = QString::fromUcs4(&cell.character, 1);
        const qreal advance = painter.fontMetrics().horizontalAdvance(text);
        painter.save();
        painter.setPen(inks[cell.ink]);
        painter.setClipRect(QRect(x, top, width, lineHeight_), Qt::IntersectClip);
        painter.translate(x, baseline);
        if (advance > width) painter.scale(width / advance, 1.0);
        painter.drawText(QPointF(0, 0), text);
        painter.restore();
    }
    for (int ink = 0; ink < InkCount; ++ink) {
        if (glyphs[ink].isEmpty()) continue;
        QGlyphRun run;
        run.setRawFont(rawFont_);
        run.setGlyphIndexes(glyphs[ink]);
        run.setPositions(positions[ink]);
        painter.setPen(inks[ink]);
        painter.drawGlyphRun(QPointF(0, 0), run);
    }
}

void TextView::PaintPreedit(QPainter& painter) {
    if (preedit_.isEmpty()) return;
    // The text being composed stands at the caret, over the text after it, underlined, each
    // character in its cells as the text's own are (a surrogate pair is one character).
    std::vector<Cell> cells;
    ColumnCounter counter(Model().Cells());
    std::int64_t cursorCells = -1;
    for (qsizetype i = 0; i < preedit_.size(); ++i) {
        if (i >= preeditCursor_ && cursorCells < 0) cursorCells = counter.Column();
        const std::int64_t column = counter.Column();
        const QChar unit = preedit_[i];
        char32_t character = unit.unicode();
        counter.Feed(unit.unicode());
        if (unit.isHighSurrogate() && i + 1 < preedit_.size() && preedit_[i + 1].isLowSurrogate()) {
            const QChar low = preedit_[++i];
            character = QChar::surrogateToUcs4(unit, low);
            counter.Feed(low.unicode());
        } else if (unit.isSurrogate()) {
            character = U'\uFFFD';
        }
        cells.push_back({character, column, counter.Column() - column, TextInk});
    }
    if (cursorCells < 0) cursorCells = counter.Column();
    const QRect caret = CaretRectangle().translated(-viewport()->pos());
    const QRect box(caret.left(), caret.top(), static_cast<int>(counter.Column() * CellPixels),
                    lineHeight_);
    painter.fillRect(box, palette().base());
    DrawCells(painter, cells, caret.left(), caret.top());
    painter.setPen(palette().text().color());
    painter.drawLine(box.left(), box.bottom(), box.right(), box.bottom());
    if (hasFocus() && caretShown_)
        painter.fillRect(QRect(caret.left() + static_cast<int>(cursorCells * CellPixels),
                               caret.top(), 1, lineHeight_),
                         palette().text());
}

}  // namespace tavisk::forms
