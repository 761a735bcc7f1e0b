#include "ui/forms/text_box.h"

#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>

#include "ui/forms/fonts.h"
#include "ui/forms/sunken_border.h"

namespace tavisk::forms {

namespace {

constexpr char16_t Cr = u'\r';
constexpr char16_t Lf = u'\n';
constexpr char16_t ParagraphSeparator = u'\u2029';  // what toRawText gives for a block break

// The document character a mark stands for is kept in its character format.
constexpr int MarkUnitProperty = QTextFormat::UserProperty + 1;

// The escape of a byte that is no character of code page 932: U+DC00 + byte.
bool IsByteEscape(char16_t unit) { return unit >= 0xDC80 && unit <= 0xDCFF; }

// A mark is one half-width cell of the fixed-pitch font, like the one byte it stands for.
QChar MarkGlyph(char16_t unit) {
    if (unit == Cr) return QChar(u'\u21E6');          // ⇦ back to the line start
    if (unit == Lf) return QChar(u'\u21E9');          // ⇩ down one line
    if (IsByteEscape(unit)) return QChar(u'\u00BF');  // ¿ a byte that is no character
    return QChar(u'\u00A4');  // ¤ any other character Qt would break a line at
}

bool IsMarkGlyph(QChar c) {
    return c == MarkGlyph(Cr) || c == MarkGlyph(Lf) || c == MarkGlyph(0xDC80) || c == MarkGlyph(0);
}

// Characters that QTextCursor::insertText turns into a block break.
bool BreaksBlock(char16_t unit) {
    return unit == Cr || unit == Lf || unit == ParagraphSeparator || unit == u'\uFDD0' ||
           unit == u'\uFDD1';
}

// Whether text[i] is shown as a mark (the caller has passed over every CR LF already): a
// character that breaks a block, or a byte escape, which on its own has no glyph. A low
// surrogate after a high one is half of an ordinary character.
bool TakesMark(const QString& text, qsizetype i) {
    const char16_t unit = text[i].unicode();
    return BreaksBlock(unit) || (IsByteEscape(unit) && (i == 0 || !text[i - 1].isHighSurrogate()));
}

QTextCharFormat MarkFormat(char16_t unit) {
    QTextCharFormat format;
    format.setProperty(MarkUnitProperty, static_cast<int>(unit));
    format.setForeground(IsByteEscape(unit) ? QColor(192, 0, 0) : QColor(0, 0, 255));
    return format;
}

// Whether any character of the text is shown as a mark.
bool NeedsMarks(const QString& text) {
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (text[i] == QChar(Cr) && i + 1 < n && text[i + 1] == QChar(Lf)) {
            ++i;
        } else if (TakesMark(text, i)) {
            return true;
        }
    }
    return false;
}

// CR LF as the single '\n' that Qt reads as a block break.
QString WithLfBreaks(const QString& text) {
    QString out;
    out.reserve(text.size());
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (text[i] == QChar(Cr) && i + 1 < n && text[i + 1] == QChar(Lf)) continue;
        out += text[i];
    }
    return out;
}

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
        if (!settingText_) emit Change();
    });
    connect(this, &QPlainTextEdit::cursorPositionChanged, this,
            &TextBox::KeepMarkFormatOutOfTyping);
}

QString TextBox::Text() const { return FromRawText(document()->toRawText(), 0); }

void TextBox::SetText(const QString& text) {
    settingText_ = true;
    if (NeedsMarks(text)) {
        QTextDocument* doc = document();
        doc->setUndoRedoEnabled(false);
        doc->clear();
        QTextCursor cursor(doc);
        InsertDocumentText(cursor, text);
        doc->setUndoRedoEnabled(true);
        setTextCursor(QTextCursor(doc));
    } else {
        setPlainText(WithLfBreaks(text));  // the fast way in, and it clears the undo stack too
    }
    settingText_ = false;
    emit Change();
}

void TextBox::InsertDocumentText(QTextCursor& cursor, const QString& text) {
    // Runs of ordinary text go in as one piece each, CR LF turned into the '\n' that makes a
    // block break; each character that takes a mark goes in as its mark.
    cursor.beginEditBlock();
    QString run;
    run.reserve(text.size());
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t unit = text[i].unicode();
        if (unit == Cr && i + 1 < n && text[i + 1] == QChar(Lf)) {
            run += QChar(Lf);
            ++i;
        } else if (TakesMark(text, i)) {
            if (!run.isEmpty()) cursor.insertText(run, QTextCharFormat());
            run.clear();
            cursor.insertText(QString(MarkGlyph(unit)), MarkFormat(unit));
        } else {
            run += QChar(unit);
        }
    }
    if (!run.isEmpty()) cursor.insertText(run, QTextCharFormat());
    cursor.endEditBlock();
}

QString TextBox::DocumentText(int from, int to) const {
    // Block by block: a text cursor would lay out every line it is set into.
    QString raw;
    for (QTextBlock block = document()->findBlock(from); block.isValid(); block = block.next()) {
        if (block.position() > to) break;
        if (block.position() > from) raw += QChar(ParagraphSeparator);
        const int start = std::max(from, block.position()) - block.position();
        const int end = std::min(to, block.position() + block.length() - 1) - block.position();
        raw += block.text().mid(start, end - start);
    }
    return FromRawText(raw, from);
}

QString TextBox::FromRawText(const QString& raw, int position) const {
    // Block breaks become CR LF; a mark's glyph becomes the character it stands for, which
    // its format holds (the same glyph typed as text has no such format). The glyphs are
    // met in rising order, so the fragment that holds one is found by walking on.
    QString text;
    text.reserve(raw.size() + document()->blockCount());
    QTextBlock block;
    QTextBlock::iterator fragment;
    const auto formatAt = [&](int at) {
        if (!block.isValid() || !block.contains(at)) {
            block = document()->findBlock(at);
            fragment = block.begin();
        }
        while (!fragment.atEnd() &&
               fragment.fragment().position() + fragment.fragment().length() <= at)
            ++fragment;
        return fragment.atEnd() ? QTextCharFormat() : fragment.fragment().charFormat();
    };
    for (qsizetype i = 0; i < raw.size(); ++i) {
        const QChar c = raw[i];
        if (c == QChar(ParagraphSeparator)) {
            text += QChar(Cr);
            text += QChar(Lf);
        } else if (IsMarkGlyph(c)) {
            const QTextCharFormat format = formatAt(position + static_cast<int>(i));
            const auto unit = static_cast<char16_t>(format.intProperty(MarkUnitProperty));
            text += format.hasProperty(MarkUnitProperty) && MarkGlyph(unit) == c ? QChar(unit) : c;
        } else {
            text += c;
        }
    }
    return text;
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
    const int position = textCursor().selectionStart();
    return DocumentText(document()->findBlock(position).position(), position);
}

int TextBox::HScrollPos() const { return horizontalScrollBar()->value(); }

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
    QPlainTextEdit::keyPressEvent(event);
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

void TextBox::KeepMarkFormatOutOfTyping() {
    // Typing next to a mark would take over the mark's format; what is typed is ordinary text.
    QTextCursor cursor = textCursor();
    if (cursor.hasSelection() || !cursor.charFormat().hasProperty(MarkUnitProperty)) return;
    setCurrentCharFormat(QTextCharFormat());
}

}  // namespace tavisk::forms
