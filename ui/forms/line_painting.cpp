/*
 * Paints one text block in one of two ways. PaintLine leaves a short or wrapped block to
 * QTextLayout::draw, and sends a long block laid out as a single line to PaintLongLine, which
 * turns the clip's edges into a character range and draws the glyphs of that range. Both take
 * their selections from SelectedParts, which cuts them to the block and makes them relative to its
 * start. The caret goes on last, over the text.
 */
#include "ui/forms/line_painting.h"

#include <QGlyphRun>
#include <QTextLayout>
#include <algorithm>

namespace tavisk::forms {

namespace {

struct SelectedPart {
    int start;  // in the block
    int end;
    QTextCharFormat format;
};

QList<SelectedPart> SelectedParts(const QTextBlock& block,
                                  const QAbstractTextDocumentLayout::PaintContext& context) {
    QList<SelectedPart> parts;
    // A block's length counts its separator, which has no glyph. For a block at 100 of length 6
    // the end is 105: a selection from 90 to 103 becomes 0 to 3, and one of the separator alone
    // comes out empty and is dropped.
    const int blockEnd = block.position() + block.length() - 1;
    for (const QAbstractTextDocumentLayout::Selection& selection : context.selections) {
        const int start = std::max(selection.cursor.selectionStart(), block.position());
        const int end = std::min(selection.cursor.selectionEnd(), blockEnd);
        if (start < end)
            parts.append({start - block.position(), end - block.position(), selection.format});
    }
    return parts;
}

// The glyphs of the line's characters from..to (exclusive), in the painter's pen.
void DrawGlyphs(QPainter& painter, const QTextLine& line, const QPointF& origin, int from, int to) {
    // A selection out of view gives to < from, and glyphRuns would take the negative length as the
    // line's full length.
    if (from >= to) return;
    for (const QGlyphRun& run : line.glyphRuns(from, to - from)) painter.drawGlyphRun(origin, run);
}

void PaintLongLine(QPainter& painter, const QTextBlock& block, const QPointF& blockOrigin,
                   const QRect& clip, const QAbstractTextDocumentLayout::PaintContext& context) {
    const QTextLine line = block.layout()->lineAt(0);
    // QTextLayout::draw and drawCursor add the layout's position themselves; added here by hand,
    // it keeps text and caret aligned.
    const QPointF origin = blockOrigin + block.layout()->position();
    // The characters in view, one more on either side for a glyph that reaches into it. A
    // character takes a pixel at least: Qt's layout counts in 26.6 fixed point, and on a line
    // wider than 2^25 pixels its positions run over.
    const int from = std::max(line.xToCursor(clip.left() - origin.x()) - 1, 0);
    // The second bound is the limit of one character a pixel: with from at 500 and a clip 100
    // wide, drawing stops at 602 whatever xToCursor returns.
    const int to = std::min({line.xToCursor(clip.right() + 1 - origin.x()) + 1,
                             from + clip.width() + 2, block.length() - 1});
    // Fragment by fragment, each in its own colour.
    for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        const int start = fragment.position() - block.position();
        const int end = start + fragment.length();
        if (end <= from) continue;
        if (start >= to) break;
        const QBrush foreground = fragment.charFormat().foreground();
        painter.setPen(foreground.style() == Qt::NoBrush ? context.palette.text().color()
                                                         : foreground.color());
        DrawGlyphs(painter, line, origin, std::max(from, start), std::min(to, end));
    }
    for (const SelectedPart& part : SelectedParts(block, context)) {
        const qreal left = line.cursorToX(part.start);
        const QRectF area(origin.x() + left, origin.y() + line.y(), line.cursorToX(part.end) - left,
                          line.height());
        painter.save();
        // The selected glyphs are drawn a second time over the plain ones. The clip keeps a glyph
        // that reaches past the selection from colouring its neighbours, and restore() lifts it
        // before the next selection.
        painter.setClipRect(area.toAlignedRect() & clip);
        painter.fillRect(area, part.format.background());
        painter.setPen(part.format.foreground().color());
        DrawGlyphs(painter, line, origin, std::max(from, part.start), std::min(to, part.end));
        painter.restore();
    }
}

}  // namespace

bool IsLongLine(const QTextBlock& block) { return block.length() > LongLineLength; }

void PaintLine(QPainter& painter, const QTextBlock& block, const QPointF& origin, const QRect& clip,
               const QAbstractTextDocumentLayout::PaintContext& context, int cursorWidth) {
    QTextLayout* const layout = block.layout();
    if (IsLongLine(block) && layout->lineCount() == 1) {
        PaintLongLine(painter, block, origin, clip, context);
    } else {
        QList<QTextLayout::FormatRange> ranges;
        for (const SelectedPart& part : SelectedParts(block, context))
            ranges.append({part.start, part.end - part.start, part.format});
        layout->draw(&painter, origin, ranges, clip);
    }
    // The separator's place counts as in the block, so a caret at the end of the text is drawn
    // here and not in the next block. A context without a caret has position -1, which gives a
    // negative value.
    const int caret = context.cursorPosition - block.position();
    if (caret >= 0 && caret < block.length())
        layout->drawCursor(&painter, origin, caret, cursorWidth);
}

}  // namespace tavisk::forms
