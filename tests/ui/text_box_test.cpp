// SPDX-License-Identifier: MIT
#include "ui/forms/text_box.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include "testing/text_box_parts.h"
#include "tests/ui/typing.h"

namespace tavisk::forms {
namespace {

// Passes the length along, so the units are taken by count and not up to a terminating zero. Lone
// surrogates go through as they are, which the byte escape cases need.
QString Units(std::u16string_view text) {
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

TEST(TextBox, GivesBackExactlyTheTextItWasGiven) {
    struct Case {
        const char* name;
        std::u16string_view text;
    };
    const Case cases[] = {
        {"empty text", u""},
        {"one line without a break", u"abc"},
        {"CR LF ends a line", u"a\r\nb\r\n"},
        {"two final breaks", u"a\r\n\r\n"},
        {"lone CR stays in its line", u"a\rb"},
        {"lone LF stays in its line", u"a\nb\n"},
        {"a lone CR and a final break", u"a\rb\r\n"},
        {"LF CR is no break", u"a\n\rb"},
        {"CR CR LF keeps the first CR", u"a\r\r\nb"},
        {"paragraph and line separators", u"a\u2029b\u2028c"},
        {"frame characters", u"a\uFDD0b\uFDD1"},
        {"surrogate escapes of undecodable bytes", u"\xDC80x\xDCFF\xDCA0\r\n\xDC81"},
        {"an emoji whose low half looks like an escape", u"\xD83D\xDC80\xDC80"},
        {"mark look-alikes typed as text", u"\u21E6\u21E9\u00A4\r"},
        {"no-break space and tab", u"a\u00A0b\tc"},
        {"full-width and half-width text", u"あいう漢字\r\nｱｲｳ\r\n"},
    };
    // One box serves all the cases, so each text also replaces the one before it, and anything
    // left over from that would show in the comparison.
    TextBox box;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        box.SetText(Units(c.text));
        EXPECT_EQ(box.Text().toStdU16String(), std::u16string(c.text));
    }
}

// The two colours that marks are drawn in: blue for lone breaks and separators, red for the
// escapes of undecodable bytes.
enum class Hue { Blue, Red };

// Whether the cell `column` (0-based) of the first line holds a pixel of that hue (glyphs are
// drawn with smoothed edges).
bool CellHolds(const TextBox& box, int column, Hue hue) {
    const QImage image = Viewport(box)->grab().toImage();
    // A cell is 6 pixels wide and 12 high, so column 5 covers x from 30 to 35. The viewport lies
    // inside the frame, so the 2 pixels that CaretX includes are not added here.
    for (int x = column * 6; x < column * 6 + 6; ++x) {
        for (int y = 0; y < 12; ++y) {
            const QColor c = image.pixelColor(x, y);
            // The hue's own channel must exceed the stronger of the other two by more than 80.
            // Black, white and grey have equal channels and give 0, so plain text does not count,
            // while a half-smoothed blue such as (128, 128, 255) gives 127 and does.
            const int main = hue == Hue::Blue ? c.blue() : c.red();
            const int others =
                hue == Hue::Blue ? std::max(c.red(), c.green()) : std::max(c.green(), c.blue());
            if (main - others > 80) return true;
        }
    }
    return false;
}

// Shown, so that the box has laid out its parts.
void Show(TextBox& box, int width, int height) {
    box.Widget()->resize(width, height);
    box.Widget()->show();
    // A failure here returns from this helper only, and the calling test continues.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(box.Widget()));
}

// Moves the caret as a side effect and then asks where it is drawn. The answer is in the widget's
// coordinates, so it includes the 2 pixel frame: position 0 is at x = 2.
int CaretX(TextBox& box, qint64 position) {
    box.SetSelStart(position);
    return box.Widget()->inputMethodQuery(Qt::ImCursorRectangle).toRect().x();
}

TEST(TextBox, ShowsLoneBreaksAndByteEscapesAsOneCellMarksInTheirLine) {
    TextBox box;
    Show(box, 300, 80);
    // The first line has seven units, a, CR, b, LF, c, the escape and U+2029, each one cell wide.
    // That is why the column numbers below equal the unit positions. The second line starts at
    // position 9, after the CR LF at 7 and 8.
    box.SetText(QString::fromUtf16(u"a\rb\nc\xDC80\u2029\r\nd\xD83D\xDC80"));
    box.SetSelStart(box.Text().size());
    EXPECT_EQ(box.SelStartLine(), 1) << "only the CR LF starts a line";
    EXPECT_EQ(box.SelStartLineHead().toStdU16String(), u"d\xD83D\xDC80")
        << "an emoji stays an emoji";
    // Position 7 is the end of the first line, at x = 2 + 42 = 44. A mark of another width would
    // shift every position after it.
    for (int k = 0; k <= 7; ++k) EXPECT_EQ(CaretX(box, k), 2 + 6 * k) << "one cell each, " << k;
    box.SetSelStart(0);
    EXPECT_TRUE(CellHolds(box, 1, Hue::Blue)) << "the lone CR's mark";
    EXPECT_TRUE(CellHolds(box, 3, Hue::Blue)) << "the lone LF's mark";
    EXPECT_TRUE(CellHolds(box, 5, Hue::Red)) << "the byte escape's mark";
    EXPECT_TRUE(CellHolds(box, 6, Hue::Blue)) << "a paragraph separator's mark";
    EXPECT_FALSE(CellHolds(box, 0, Hue::Blue)) << "text in the text's colour";
}

TEST(TextBox, SelectionStartAndCaretLineCountInDocumentUnits) {
    struct Case {
        const char* name;
        qint64 selStart;
        int line;
        std::u16string_view head;
    };
    // "ab" CR LF "c" lone-CR "d" CR LF CR LF "ef"
    const std::u16string_view text = u"ab\r\nc\rd\r\n\r\nef";
    // The lines start at positions 0, 4, 9 and 11, as a CR LF counts two units and the lone CR
    // one. The head is the text from the line's start up to the caret, so position 6 gives "c" and
    // the lone CR, and a line's start gives an empty head.
    const Case cases[] = {
        {"start of the text", 0, 0, u""},
        {"end of the first line", 2, 0, u"ab"},
        {"start of the second line", 4, 1, u""},
        {"past a lone CR", 6, 1, u"c\r"},
        {"an empty line", 9, 2, u""},
        {"end of the text", 13, 3, u"ef"},
    };
    TextBox box;
    box.SetText(Units(text));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        box.SetSelStart(c.selStart);
        EXPECT_EQ(box.SelStart(), c.selStart);
        EXPECT_EQ(box.SelStartLine(), c.line);
        EXPECT_EQ(box.SelStartLineHead().toStdU16String(), std::u16string(c.head));
    }
}

TEST(TextBox, ASelectionMadeRightToLeftReportsItsLeftEnd) {
    TextBox box;
    box.SetText(QStringLiteral("abc\r\ndef"));
    // The caret starts at the end, position 8, and two steps left with Shift take it to 6 while
    // the anchor stays at 8. The second line starts at 5, so the head before the left end is "d"
    // alone.
    box.SetSelStart(8);
    QTest::keyClick(box.Widget(), Qt::Key_Left, Qt::ShiftModifier);
    QTest::keyClick(box.Widget(), Qt::Key_Left, Qt::ShiftModifier);
    EXPECT_EQ(box.SelStart(), 6);
    EXPECT_EQ(box.SelStartLineHead(), QStringLiteral("d"));
}

TEST(TextBox, EveryChangeRaisesChange) {
    TextBox box;
    // The spy keeps counting through the whole test, so each expected count is the total so far.
    QSignalSpy change(&box, &TextBox::Change);
    box.SetText(QStringLiteral("a\r\nb"));
    EXPECT_EQ(change.count(), 1) << "setting the text raises it once";
    box.SetText(QStringLiteral("a\r\nb"));
    EXPECT_EQ(change.count(), 2) << "also when the text stays the same";
    QTest::keyClicks(box.Widget(), QStringLiteral("xy"));
    EXPECT_EQ(change.count(), 4) << "each typed character";
    // The caret stands behind the typed "xy" with the old text still after it. Delete needs such a
    // character, since without one there would be no change to report.
    QTest::keyClick(box.Widget(), Qt::Key_Delete);
    EXPECT_EQ(change.count(), 5) << "deleting";
}

TEST(TextBox, EnterInsertsCrLfWithOrWithoutShift) {
    TextBox box;
    QTest::keyClicks(box.Widget(), QStringLiteral("a"));
    QTest::keyClick(box.Widget(), Qt::Key_Return);
    QTest::keyClicks(box.Widget(), QStringLiteral("b"));
    // Qt's own text editors put in a line separator, U+2028, for Shift+Return. Here it has to be
    // the same CR LF that plain Return and the keypad's Enter give.
    QTest::keyClick(box.Widget(), Qt::Key_Return, Qt::ShiftModifier);
    QTest::keyClicks(box.Widget(), QStringLiteral("c"));
    QTest::keyClick(box.Widget(), Qt::Key_Enter);
    EXPECT_EQ(box.Text(), QStringLiteral("a\r\nb\r\nc\r\n"));
}

TEST(TextBox, TypingBesideALoneBreakTypesOrdinaryText) {
    TextBox box;
    box.SetText(QStringLiteral("a\r"));
    box.SetSelStart(2);
    // U+21E6 is the character whose glyph marks a lone CR. Typed directly after such a mark it
    // must stay an arrow and not read back as a second CR.
    TypeText(box.Widget(), QString::fromUtf16(u"b\u21E6"));
    EXPECT_EQ(box.Text().toStdU16String(), std::u16string(u"a\rb\u21E6"));
}

TEST(TextBox, UndoAndRedoKeepMarksAndTypedLookAlikesApart) {
    struct Case {
        const char* name;
        std::u16string_view text;
        qint64 deleteAt;  // the character deleted, then brought back by undo
    };
    // The byte escape's literal is split because "b" is a hex digit and would otherwise be read as
    // part of the \x escape. Each character deleted is a single unit, so the text shrinks by
    // exactly one.
    const Case cases[] = {
        {"a lone LF comes back as a lone LF", u"a\nb", 1},
        {"a lone CR comes back as a lone CR", u"a\rb", 1},
        {"a byte escape comes back as itself",
         u"a\xDC81"
         u"b",
         1},
        {"a ⇩ that is text comes back as text", u"a\u21E9b", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new box for each case, so that undo can reach only this case's deletion.
        TextBox box;
        box.SetText(Units(c.text));
        box.SetSelStart(c.deleteAt);
        QTest::keyClick(box.Widget(), Qt::Key_Delete);
        EXPECT_EQ(box.Text().size(), qsizetype(c.text.size()) - 1);
        QTest::keyClick(box.Widget(), Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(box.Text().toStdU16String(), std::u16string(c.text)) << "undo";
        // Redo deletes the character again and the second undo has to restore it from the redone
        // step, so what kind of character it was must survive the whole round.
        QTest::keyClick(box.Widget(), Qt::Key_Y, Qt::ControlModifier);
        QTest::keyClick(box.Widget(), Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(box.Text().toStdU16String(), std::u16string(c.text)) << "redo and undo";
    }
    // Here the arrows enter by typing and come back by redo. If redo took them for marks, they
    // would read back as LF and CR.
    TextBox typed;
    TypeText(typed.Widget(), QString::fromUtf16(u"x\u21E9\u21E6"));
    QTest::keyClick(typed.Widget(), Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(typed.Widget(), Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(typed.Text().toStdU16String(), std::u16string(u"x\u21E9\u21E6"))
        << "typed look-alikes stay text through undo and redo";
}

TEST(TextBox, TheCaretLineHeadFollowsEveryChange) {
    TextBox box;
    box.SetText(QString::fromUtf16(u"ab\ncd\r\nef"));
    // Position 4 lies after "ab", the LF and "c". The lone LF starts no line, so the head reaches
    // back to position 0.
    box.SetSelStart(4);
    EXPECT_EQ(box.SelStartLineHead().toStdU16String(), u"ab\nc");
    TypeText(box.Widget(), QStringLiteral("X"));
    EXPECT_EQ(box.SelStartLineHead().toStdU16String(), u"ab\ncX") << "after typing";
    // The head is read after each kind of change in turn, typing, a caret move and a new text, so
    // an answer held over from the read before would be found out.
    box.SetSelStart(1);
    EXPECT_EQ(box.SelStartLineHead(), QStringLiteral("a")) << "after a caret move";
    box.SetText(QStringLiteral("12345"));
    box.SetSelStart(3);
    EXPECT_EQ(box.SelStartLineHead(), QStringLiteral("123")) << "after a new text";
}

TEST(TextBox, CopyAndPasteKeepTheDocumentText) {
    struct Case {
        const char* name;
        QString clipboard;
        QString text;
    };
    const Case cases[] = {
        {"CR LF and a lone CR as they are", QStringLiteral("x\r\ny\rz"),
         QStringLiteral("x\r\ny\rz")},
        {"mark look-alikes as text", QString::fromUtf16(u"\u21E9\u21E6\r"),
         QString::fromUtf16(u"\u21E9\u21E6\r")},
        {"LF alone into an empty box as it is: it tells the document's break",
         QStringLiteral("x\ny\n"), QStringLiteral("x\ny\n")},
    };
    TextBox box;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // How LF alone is pasted depends on whether the box is empty, so each case has to start
        // from an empty one.
        box.SetText(QString());
        QApplication::clipboard()->setText(c.clipboard);
        QTest::keyClick(box.Widget(), Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(box.Text(), c.text);
    }
    // LF alone, as other programs here end lines, is a line break of a CR LF text.
    box.SetText(QStringLiteral("w"));
    // The caret goes behind "w", and as the box now holds text without being given LF breaks, both
    // LFs of the pasted text become CR LF.
    box.SetSelStart(1);
    QApplication::clipboard()->setText(QStringLiteral("x\ny\n"));
    QTest::keyClick(box.Widget(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(box.Text(), QStringLiteral("wx\r\ny\r\n"));
    // The copied text must hold the lone CR itself and not the character that is drawn for it.
    box.SetText(QStringLiteral("a\rb\r\nc"));
    QTest::keyClick(box.Widget(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(box.Widget(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("a\rb\r\nc"));
}

TEST(TextBox, HasTheLookThatLinesTheTextUpWithTheRuler) {
    TextBox box;
    Show(box, 200, 100);
    EXPECT_EQ(ScrollArea(box).frameWidth(), 2);
    EXPECT_EQ(CaretX(box, 0), 2) << "the first cell starts 2 pixels inside the left edge";
    // A hundred characters of 6 pixels take 600 pixels in a box 200 wide, so wrapping would show
    // both in the line number and in the scroll bar's range.
    box.SetText(QString(100, u'x'));
    EXPECT_EQ(box.SelStartLine(), 0);
    EXPECT_GT(HorizontalScrollBar(box)->maximum(), 0) << "a long line is not wrapped";
    EXPECT_EQ(ScrollArea(box).horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(ScrollArea(box).verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    // Half-width characters take 6 pixels and full-width ones 12, so a position on the ruler can
    // be worked out from cells alone. The mark characters have to be one cell wide too, or a mark
    // would push the text after it out of line.
    const QFontMetrics metrics(box.Widget()->font());
    EXPECT_EQ(metrics.horizontalAdvance(QStringLiteral("a")), 6);
    EXPECT_EQ(metrics.horizontalAdvance(QStringLiteral("ｱ")), 6);
    EXPECT_EQ(metrics.horizontalAdvance(QStringLiteral("あ")), 12);
    EXPECT_EQ(metrics.horizontalAdvance(QStringLiteral("漢")), 12);
    EXPECT_EQ(metrics.horizontalAdvance(QString(QChar(u'\u21E6'))), 6) << "a lone CR's mark";
    EXPECT_EQ(metrics.horizontalAdvance(QString(QChar(u'\u21E9'))), 6) << "a lone LF's mark";
    EXPECT_EQ(metrics.horizontalAdvance(QString(QChar(u'\u00BF'))), 6) << "a byte escape's mark";
}

TEST(TextBox, ALongLineLooksLikeTheSameTextOnAShortLine) {
    // A long line is drawn from the glyphs in view: it must look exactly as Qt draws a line.
    const QString start = QString::fromUtf16(u"ab\u21E9あい漢字ｱｲ\nxy\xDC80z ").repeated(12);
    struct Case {
        const char* name;
        int scroll;
        int selectionStart;
        int selectionEnd;
    };
    // The views end at most at 333 + 300 = 633 pixels, well inside the common start, so the two
    // boxes show the same text. A selection up to unit 150 reaches ten repeats, or 1140 pixels,
    // and so runs out of a view that starts at 0.
    const Case cases[] = {
        {"from the start", 0, 0, 0},
        {"scrolled right", 333, 0, 0},
        {"with a selection in view", 40, 10, 30},
        {"with a selection reaching out of view", 0, 20, 150},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TextBox shortLine;
        TextBox longLine;
        shortLine.SetText(start + QStringLiteral("\r\nnext line\r\n"));
        longLine.SetText(start + QString(3000, QLatin1Char('w')) +
                         QStringLiteral("\r\nnext line\r\n"));
        for (TextBox* box : {&shortLine, &longLine}) {
            box->Widget()->resize(300, 80);
            box->SetSelStart(c.selectionStart);
            for (int i = c.selectionStart; i < c.selectionEnd; ++i)
                QTest::keyClick(box->Widget(), Qt::Key_Right, Qt::ShiftModifier);
            // Scrolling comes after the selection, because moving the caret may scroll the box to
            // keep it in view.
            HorizontalScrollBar(*box)->setValue(c.scroll);
        }
        const QImage shortImage = Viewport(shortLine)->grab().toImage();
        // Only the viewports are compared. The scroll bars lie outside them and differ, as the two
        // lines have different lengths.
        EXPECT_EQ(Viewport(longLine)->grab().toImage(), shortImage);
    }
}

TEST(TextBox, ReportsTheHorizontalScrollPositionInPixels) {
    TextBox box;
    box.Widget()->resize(200, 100);
    box.SetText(QString(300, QLatin1Char('x')));
    EXPECT_EQ(box.HScrollPos(), 0);
    // The line takes 1800 pixels, so 37 is within the scroll bar's range and is not clamped. It is
    // no multiple of the 6 pixel cell, which tells a position in pixels from one rounded to cells.
    HorizontalScrollBar(box)->setValue(37);
    EXPECT_EQ(box.HScrollPos(), 37);
}

}  // namespace
}  // namespace tavisk::forms
