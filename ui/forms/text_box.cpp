#include "ui/forms/text_box.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>
#include <cmath>

#include "ui/forms/fonts.h"
#include "ui/forms/line_painting.h"
#include "ui/forms/sunken_border.h"
#include "ui/forms/text_marks.h"

namespace tavisk::forms {

namespace {

constexpr char16_t Cr = u'\r';
constexpr char16_t Lf = u'\n';

// LF alone as CR LF, for text in the line break convention of this platform's programs.
QString WithCrLfBreaks(const QString& text) {
    QString out;
    out.reserve(text.size() + text.count(QChar(Lf)));
    for (QChar c : text) {
        if (c == QChar(Lf)) out += QChar(Cr);
        out += c;
    }
    return out;
}

}  // namespace

TextBox::TextBox(QWidget* parent) : QPlainTextEdit(parent) {
    setFont(FixedPitchFont());
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The 2-pixel sunken border and no document margin put the first text cell 2 pixels
    // inside the left edge, right under the ruler's first tick.
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(SunkenBorderWidth);
    document()->setDocumentMargin(0);
    setTabStopDistance(8 * fontMetrics().horizontalAdvance(QLatin1Char(' ')));
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        if (!quiet_) emit Change();
    });
    connect(document(), &QTextDocument::contentsChange, this, &TextBox::ContentsChange);
    connect(this, &QPlainTextEdit::cursorPositionChanged, this,
            &TextBox::KeepGlyphFormatOutOfTyping);
}

void TextBox::ContentsChange(int position, int /*charsRemoved*/, int charsAdded) {
    ++revision_;
    // Qt lays a line out (shapes its glyphs) and then drops the glyphs; every caret move,
    // cursor blink and paint shapes the whole line again. On a long line (a file whose lines
    // end in LF alone is one line) that makes every moment slow, so a long line keeps them.
    // Qt lays out the changed lines after this signal, so the flag holds for that layout.
    const QTextBlock last = document()->findBlock(position + charsAdded);
    for (QTextBlock block = document()->findBlock(position); block.isValid();
         block = block.next()) {
        if (IsLongLine(block)) block.layout()->setCacheEnabled(true);
        if (block == last) break;
    }
}

QString TextBox::Text() const {
    return ToDocumentText(*document(), document()->toRawText(), 0, document()->blockCount() - 1);
}

void TextBox::SetText(const QString& text) {
    quiet_ = true;
    setPlainText(QString());  // clears the undo stack too
    QTextDocument* doc = document();
    doc->setUndoRedoEnabled(false);
    QTextCursor cursor(doc);
    InsertDocumentText(cursor, text);
    doc->setUndoRedoEnabled(true);
    setTextCursor(QTextCursor(doc));
    quiet_ = false;
    emit Change();
}

void TextBox::InsertDocumentText(QTextCursor& cursor, const QString& text) {
    // The text goes in as one piece in the ordinary format, in place of any selection; then
    // the few glyphs that need it get their format. Inside the edit block setting the cursor
    // lays nothing out, and the whole is one step of Qt's undo.
    const DisplayText display = ToDisplayText(text);
    cursor.beginEditBlock();
    cursor.insertText(display.text, QTextCharFormat());
    const int end = cursor.position();
    const int start = end - static_cast<int>(display.text.size());
    for (const FormattedGlyph& glyph : display.formatted) {
        cursor.setPosition(start + static_cast<int>(glyph.offset));
        cursor.setPosition(start + static_cast<int>(glyph.offset) + 1, QTextCursor::KeepAnchor);
        cursor.setCharFormat(GlyphFormat(glyph.unit));
    }
    cursor.setPosition(end);
    cursor.endEditBlock();
}

QString TextBox::DocumentText(int from, int to) const {
    // Block by block: a text cursor would lay out every line it is set into.
    QString raw;
    qsizetype breaks = 0;
    for (QTextBlock block = document()->findBlock(from); block.isValid(); block = block.next()) {
        if (block.position() > to) break;
        if (block.position() > from) {
            raw += QChar(u'\u2029');
            ++breaks;
        }
        const int start = std::max(from, block.position()) - block.position();
        const int end = std::min(to, block.position() + block.length() - 1) - block.position();
        raw += QStringView(block.text()).mid(start, end - start);
    }
    return ToDocumentText(*document(), raw, from, breaks);
}

qint64 TextBox::SelStart() const {
    const int position = textCursor().selectionStart();
    // Each block break before the position is one position but two units (CR LF).
    return position + document()->findBlock(position).blockNumber();
}

void TextBox::SetSelStart(qint64 start) {
    // The last block whose first unit is at or before start: block n begins at unit
    // position(n) + n.
    const QTextDocument* doc = document();
    int low = 0;
    int high = doc->blockCount() - 1;
    while (low < high) {
        const int mid = low + (high - low + 1) / 2;
        if (doc->findBlockByNumber(mid).position() + mid <= start)
            low = mid;
        else
            high = mid - 1;
    }
    const QTextBlock block = doc->findBlockByNumber(low);
    const qint64 offset = std::clamp<qint64>(start - block.position() - low, 0, block.length() - 1);
    QTextCursor cursor(block);
    cursor.setPosition(block.position() + static_cast<int>(offset));
    setTextCursor(cursor);
}

int TextBox::SelStartLine() const {
    return document()->findBlock(textCursor().selectionStart()).blockNumber();
}

QString TextBox::SelStartLineHead() const {
    // The tick of the window reads this every 50 ms; on a long line (a file whose lines end
    // in LF alone is a single line) the line's document text is made once per change.
    const int position = textCursor().selectionStart();
    const QTextBlock block = document()->findBlock(position);
    if (block.blockNumber() != keptLineBlock_ || revision_ != keptRevision_) {
        keptLine_ = DocumentText(block.position(), block.position() + block.length() - 1);
        keptLineBlock_ = block.blockNumber();
        keptRevision_ = revision_;
    }
    return keptLine_.left(position - block.position());
}

int TextBox::HScrollPos() const { return horizontalScrollBar()->value(); }

void TextBox::paintEvent(QPaintEvent* event) {
    // Bands of the area without a long line are painted by QPlainTextEdit; each band with a
    // long line in view here, whole lines at a time.
    const QRect area = event->rect();
    const QPointF offset = contentOffset();
    int bandTop = area.top();
    for (QTextBlock block = firstVisibleBlock(); block.isValid(); block = block.next()) {
        const QRectF line = blockBoundingGeometry(block).translated(offset);
        if (line.top() > area.bottom()) break;
        if (!IsLongLine(block) || line.bottom() < area.top()) continue;
        const int top = std::max(static_cast<int>(std::floor(line.top())), area.top());
        if (top > bandTop) PaintBand(area, bandTop, top - 1);
        // Every row of the long line, the rows it shares with its neighbours included.
        const int bottom = std::min(static_cast<int>(std::ceil(line.bottom())), area.bottom());
        PaintLongLineBand(QRect(area.left(), top, area.width(), bottom - top + 1), offset);
        bandTop = bottom + 1;
    }
    if (bandTop <= area.bottom()) PaintBand(area, bandTop, area.bottom());
}

void TextBox::PaintBand(const QRect& area, int top, int bottom) {
    QPaintEvent band(QRect(area.left(), top, area.width(), bottom - top + 1));
    QPlainTextEdit::paintEvent(&band);
}

void TextBox::PaintLongLineBand(const QRect& band, const QPointF& offset) {
    QPainter painter(viewport());
    painter.setClipRect(band);
    const QAbstractTextDocumentLayout::PaintContext context = getPaintContext();
    for (QTextBlock block = firstVisibleBlock(); block.isValid(); block = block.next()) {
        const QRectF line = blockBoundingGeometry(block).translated(offset);
        if (line.top() > band.bottom()) break;
        if (line.bottom() < band.top()) continue;
        PaintLine(painter, block, line.topLeft(), band, context, cursorWidth());
    }
}

bool TextBox::event(QEvent* event) {
    const bool handled = QPlainTextEdit::event(event);
    if (event->type() == QEvent::Paint) {  // the frame, in the look of the picture boxes
        QPainter painter(this);
        DrawSunkenBorder(painter, rect());
    }
    return handled;
}

void TextBox::keyPressEvent(QKeyEvent* event) {
    // Enter with Shift would insert a line separator inside the block; every Enter is CR LF.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && (event->modifiers() & Qt::ShiftModifier)) {
        QKeyEvent plainEnter(event->type(), event->key(), event->modifiers() & ~Qt::ShiftModifier,
                             event->text());
        QPlainTextEdit::keyPressEvent(&plainEnter);
        return;
    }
    const quint64 revision = revision_;
    QPlainTextEdit::keyPressEvent(event);
    FormatTypedLookAlikes(event->text(), revision);
}

void TextBox::inputMethodEvent(QInputMethodEvent* event) {
    const quint64 revision = revision_;
    QPlainTextEdit::inputMethodEvent(event);
    FormatTypedLookAlikes(event->commitString(), revision);
}

bool TextBox::canInsertFromMimeData(const QMimeData* source) const { return source->hasText(); }

void TextBox::insertFromMimeData(const QMimeData* source) {
    if (!source->hasText()) return;
    QString text = source->text();
    // Text from the clipboard of other programs here ends its lines with LF alone; a text
    // without any CR is taken in that sense. A text with CRs is taken exactly.
    if (!text.contains(QChar(Cr))) text = WithCrLfBreaks(text);
    QTextCursor cursor = textCursor();
    InsertDocumentText(cursor, text);
    setTextCursor(cursor);
    ensureCursorVisible();
}

QMimeData* TextBox::createMimeDataFromSelection() const {
    const QTextCursor cursor = textCursor();
    auto* data = new QMimeData;
    data->setText(DocumentText(cursor.selectionStart(), cursor.selectionEnd()));
    return data;
}

void TextBox::FormatTypedLookAlikes(const QString& typed, quint64 revisionBefore) {
    // A typed ⇦ or ⇩ is text: without its format it would read as a lone CR or LF. Typing
    // puts the text before the caret; the format joins the typing's step of Qt's undo.
    if (revision_ == revisionBefore || !std::any_of(typed.begin(), typed.end(), IsMarkLookAlike))
        return;
    QTextCursor cursor = textCursor();
    const int start = cursor.position() - static_cast<int>(typed.size());
    if (start < 0) return;
    quiet_ = true;
    cursor.joinPreviousEditBlock();
    for (qsizetype i = 0; i < typed.size(); ++i) {
        const int position = start + static_cast<int>(i);
        if (!IsMarkLookAlike(typed[i]) || document()->characterAt(position) != typed[i]) continue;
        cursor.setPosition(position);
        cursor.setPosition(position + 1, QTextCursor::KeepAnchor);
        cursor.setCharFormat(GlyphFormat(typed[i].unicode()));
    }
    cursor.endEditBlock();
    quiet_ = false;
}

void TextBox::KeepGlyphFormatOutOfTyping() {
    // Typing next to a formatted glyph would take over its format; what is typed is text.
    QTextCursor cursor = textCursor();
    if (cursor.hasSelection() || !HasGlyphFormat(cursor.charFormat())) return;
    setCurrentCharFormat(QTextCharFormat());
}

}  // namespace tavisk::forms
