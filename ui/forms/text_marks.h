#pragma once
// How the document text is held in the text box's QTextDocument, and read back out of it.
//
// CR LF is a block break. Every other character that Qt would turn into a block break (CR, LF,
// U+2029, U+FDD0, U+FDD1), and a byte escape (U+DC80–U+DCFF, a byte that is no character of
// code page 932, which has no glyph of its own), is held as a one-cell mark glyph: ⇦ for a lone
// CR, ⇩ for a lone LF, ¤ for the other three, ¿ for a byte escape.
//
// A lone CR and a lone LF, the common marks (whole files end their lines in LF alone), are
// their glyph in the ordinary text format: a format of their own would cut the line into one
// piece per mark for Qt's layout, which makes such a file very slow. Every other mark, and a ⇦
// or ⇩ that is text, carries the character it stands for in its character format, which Qt's
// undo and redo keep with it.
#include <QString>
#include <QStringView>
#include <QTextCharFormat>
#include <vector>

class QTextDocument;

namespace tavisk::forms {

// A glyph of the display text that needs the format of the character it stands for.
struct FormattedGlyph {
    qsizetype offset;  // in the display text
    char16_t unit;     // the document character
};

struct DisplayText {
    QString text;  // CR LF as the '\n' that Qt reads as a block break, marks as their glyphs
    std::vector<FormattedGlyph> formatted;
};

DisplayText ToDisplayText(QStringView text);

// The format of a glyph that stands for the document character `unit`.
QTextCharFormat GlyphFormat(char16_t unit);
bool HasGlyphFormat(const QTextCharFormat& format);

// A ⇦ or ⇩ that is text, not a mark: it needs its format wherever it comes in.
bool IsMarkLookAlike(QChar c);

// The document text of display text read out of `document` from `position` on. `raw` holds
// block breaks as U+2029 (as QTextDocument::toRawText does), `breaks` of them.
QString ToDocumentText(const QTextDocument& document, QStringView raw, int position,
                       qsizetype breaks);

}  // namespace tavisk::forms
