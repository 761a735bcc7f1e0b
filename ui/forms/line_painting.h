#pragma once
// Painting one line (a block) of the text box, cheap also when the line is very long.
//
// Qt draws every glyph of a line whenever any part of it is painted, the caret's blinking
// included; on a line of millions of characters (a file whose lines end in LF alone is one
// line) each paint takes a large part of a second. A long line is drawn here from the glyphs
// in view only.
#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QTextBlock>

namespace tavisk::forms {

// The line length from which a line keeps its shaped glyphs and is drawn from those in view.
// The glyphs take some 30 bytes a character, so short lines, most lines, do without.
inline constexpr int LongLineLength = 2000;

bool IsLongLine(const QTextBlock& block);

// Paints `block`, whose layout's top left is at `origin`, inside `clip`: its text, the parts
// of the context's selections in it and the context's caret when it is in it.
void PaintLine(QPainter& painter, const QTextBlock& block, const QPointF& origin, const QRect& clip,
               const QAbstractTextDocumentLayout::PaintContext& context, int cursorWidth);

}  // namespace tavisk::forms
