#include "ui/forms/text_marks.h"

#include <QColor>
#include <QTextBlock>
#include <QTextDocument>

namespace tavisk::forms {

namespace {

constexpr char16_t Cr = u'\r';
constexpr char16_t Lf = u'\n';
constexpr char16_t ParagraphSeparator = u'\u2029';  // what toRawText gives for a block break

// A mark is one half-width cell of the fixed-pitch font, like the one byte it stands for.
constexpr char16_t CrGlyph = u'\u21E6';          // ⇦ back to the line start
constexpr char16_t LfGlyph = u'\u21E9';          // ⇩ down one line
constexpr char16_t EscapeGlyph = u'\u00BF';      // ¿ a byte that is no character
constexpr char16_t OtherBreakGlyph = u'\u00A4';  // ¤ any other character Qt breaks a line at

// The document character a glyph stands for is kept in its character format.
constexpr int GlyphUnitProperty = QTextFormat::UserProperty + 1;
constexpr int NoUnit = -1;

bool IsByteEscape(char16_t unit) { return unit >= 0xDC80 && unit <= 0xDCFF; }

// Characters that QTextCursor::insertText turns into a block break.
bool BreaksBlock(char16_t unit) {
    return unit == Cr || unit == Lf || unit == ParagraphSeparator || unit == u'\uFDD0' ||
           unit == u'\uFDD1';
}

// Whether text[i] is held as a mark (the caller has passed over every CR LF already). A low
// surrogate after a high one is half of an ordinary character.
bool TakesMark(QStringView text, qsizetype i) {
    const char16_t unit = text[i].unicode();
    return BreaksBlock(unit) || (IsByteEscape(unit) && (i == 0 || !text[i - 1].isHighSurrogate()));
}

// The glyph that holds a document character: its mark, or itself.
char16_t GlyphOf(char16_t unit) {
    if (unit == Cr) return CrGlyph;
    if (unit == Lf) return LfGlyph;
    if (IsByteEscape(unit)) return EscapeGlyph;
    if (BreaksBlock(unit)) return OtherBreakGlyph;
    return unit;
}

bool IsGlyph(char16_t unit) {
    return unit == CrGlyph || unit == LfGlyph || unit == EscapeGlyph || unit == OtherBreakGlyph;
}

// What a glyph stands for, given the unit its format holds (NoUnit when none). A format that
// spread to another character holds a unit of another glyph and is passed over.
char16_t DocumentUnit(char16_t glyph, int formatUnit) {
    if (formatUnit != NoUnit && GlyphOf(static_cast<char16_t>(formatUnit)) == glyph)
        return static_cast<char16_t>(formatUnit);
    if (glyph == CrGlyph) return Cr;
    if (glyph == LfGlyph) return Lf;
    return glyph;
}

// The units that the glyphs' formats hold, for glyphs met in rising document order: the
// fragment that holds one is found by walking on, and a format is read only when it changes.
class GlyphFormatReader {
public:
    explicit GlyphFormatReader(const QTextDocument& document) : document_(document) {}

    int UnitAt(int position) {
        if (!block_.isValid() || !block_.contains(position)) {
            block_ = document_.findBlock(position);
            fragment_ = block_.begin();
        }
        while (!fragment_.atEnd() &&
               fragment_.fragment().position() + fragment_.fragment().length() <= position)
            ++fragment_;
        if (fragment_.atEnd()) return NoUnit;
        const int index = fragment_.fragment().charFormatIndex();
        if (index != formatIndex_) {
            const QTextCharFormat format = fragment_.fragment().charFormat();
            formatIndex_ = index;
            formatUnit_ = format.hasProperty(GlyphUnitProperty)
                              ? format.intProperty(GlyphUnitProperty)
                              : NoUnit;
        }
        return formatUnit_;
    }

private:
    const QTextDocument& document_;
    QTextBlock block_;
    QTextBlock::iterator fragment_;
    int formatIndex_ = -1;
    int formatUnit_ = NoUnit;
};

}  // namespace

DisplayText ToDisplayText(QStringView text) {
    DisplayText display;
    QString& out = display.text;
    out.resize(text.size());
    char16_t* const begin = reinterpret_cast<char16_t*>(out.data());
    char16_t* p = begin;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t unit = text[i].unicode();
        if (unit == Cr && i + 1 < n && text[i + 1] == QChar(Lf)) {
            *p++ = Lf;
            ++i;
        } else if (TakesMark(text, i)) {
            if (unit != Cr && unit != Lf) display.formatted.push_back({p - begin, unit});
            *p++ = GlyphOf(unit);
        } else {
            if (IsMarkLookAlike(QChar(unit))) display.formatted.push_back({p - begin, unit});
            *p++ = unit;
        }
    }
    out.truncate(p - begin);
    return display;
}

QTextCharFormat GlyphFormat(char16_t unit) {
    QTextCharFormat format;
    format.setProperty(GlyphUnitProperty, static_cast<int>(unit));
    if (IsByteEscape(unit)) format.setForeground(QColor(192, 0, 0));
    if (BreaksBlock(unit)) format.setForeground(QColor(0, 0, 255));
    return format;
}

bool HasGlyphFormat(const QTextCharFormat& format) { return format.hasProperty(GlyphUnitProperty); }

bool IsMarkLookAlike(QChar c) { return c == QChar(CrGlyph) || c == QChar(LfGlyph); }

QString ToDocumentText(const QTextDocument& document, QStringView raw, int position,
                       qsizetype breaks) {
    QString text;
    text.resize(raw.size() + breaks);
    char16_t* const begin = reinterpret_cast<char16_t*>(text.data());
    char16_t* p = begin;
    GlyphFormatReader formats(document);
    const qsizetype n = raw.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t unit = raw[i].unicode();
        if (unit == ParagraphSeparator) {
            *p++ = Cr;
            *p++ = Lf;
        } else if (IsGlyph(unit)) {
            *p++ = DocumentUnit(unit, formats.UnitAt(position + static_cast<int>(i)));
        } else {
            *p++ = unit;
        }
    }
    text.truncate(p - begin);
    return text;
}

}  // namespace tavisk::forms
