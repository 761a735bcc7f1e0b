// SPDX-License-Identifier: MIT
// The caret indicator Label3: the caret's byte column and line, refreshed by the window's timer.
#include <QScrollBar>

#include "testing/text_box_parts.h"
#include "tests/ui/frm_main_fixture.h"

namespace tavisk {
namespace {

// Compares Label3's caption with the place where Text1's selection starts: the column, padded with
// spaces to four places, a colon and the line, both counted from 1. The tests place text and caret
// through the probe or by key events, then poll with ExpectIndicator until the window's own timer
// has rewritten the caption. The scroll test calls Timer1Timer itself and reads the position at
// once. Text is set before the caret, because the caret is an offset into that text.
class CaretTest : public FrmMainTest {
protected:
    // Waits for a tick of the timer to show the caption.
    void ExpectIndicator(const QString& expected) {
        // qWaitFor runs the event loop while it polls, which lets the timer fire; a plain sleep
        // would leave the old caption standing. It returns as soon as the caption matches.
        const bool shown =
            QTest::qWaitFor([&] { return Probe().Label3()->Caption() == expected; }, 1000);
        EXPECT_TRUE(shown) << "expected \"" << expected.toStdString() << "\", shown \""
                           << Probe().Label3()->Caption().toStdString() << "\"";
    }
};

TEST_F(CaretTest, ShowsTheByteColumnAndTheLineOfTheSelectionStart) {
    struct Case {
        const char* name;
        QString text;
        qint64 caret;     // document units, a CR LF counting 2
        int shiftArrows;  // Shift+Right when positive, Shift+Left when negative
        QString shown;
    };
    const Case cases[] = {
        {"empty text", QString(), 0, 0, QStringLiteral("   1:1")},
        {"start of the third line", QStringLiteral("ab\r\ncd\r\nef"), 8, 0,
         QStringLiteral("   1:3")},
        {"after あいう: six bytes", QStringLiteral("あいう"), 3, 0, QStringLiteral("   7:1")},
        {"half-width kana is one byte", QStringLiteral("ｱｲｳ"), 3, 0, QStringLiteral("   4:1")},
        {"a lone CR is a byte of its line", QStringLiteral("a\rb"), 3, 0, QStringLiteral("   4:1")},
        {"a lone LF is a byte of its line", QStringLiteral("a\nb\r\nc"), 3, 0,
         QStringLiteral("   4:1")},
        {"selection made left to right: its start", QStringLiteral("abc\r\ndef"), 6, 2,
         QStringLiteral("   2:2")},
        {"selection made right to left: its start", QStringLiteral("abc\r\ndef"), 8, -2,
         QStringLiteral("   2:2")},
        {"column 25 on line 130", QStringLiteral("x\r\n").repeated(129) + QString(24, u'x'),
         129 * 3 + 24, 0, QStringLiteral("  25:130")},
        {"column 1234 on line 5", QStringLiteral("\r\n").repeated(4) + QString(1233, u'x'),
         8 + 1233, 0, QStringLiteral("1234:5")},
        {"column 12345 is shown whole", QStringLiteral("\r\n") + QString(12344, u'x'), 2 + 12344, 0,
         QStringLiteral("12345:2")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Probe().Text1()->SetText(c.text);
        Probe().Text1()->SetSelStart(c.caret);
        const Qt::Key arrow = c.shiftArrows > 0 ? Qt::Key_Right : Qt::Key_Left;
        for (int i = 0; i < std::abs(c.shiftArrows); ++i)
            QTest::keyClick(Probe().Text1()->Widget(), arrow, Qt::ShiftModifier);
        ExpectIndicator(c.shown);
    }
}

// In a UTF-8 document the column counts cells; in an LF document lines end at LF.
TEST_F(CaretTest, CountsInTheDocumentsCellsAndLineBreak) {
    struct Case {
        const char* name;
        DocumentForm form;
        QString text;
        qint64 caret;
        QString shown;
    };
    const DocumentForm utf8{TextEncoding::Utf8, false, LineBreak::CrLf};
    const DocumentForm utf8Lf{TextEncoding::Utf8, false, LineBreak::Lf};
    const DocumentForm codePage932Lf{TextEncoding::CodePage932, false, LineBreak::Lf};
    // Empty braces give the default form, code page 932 with CR LF. In 東京, LF, 한x the caret 5
    // counts three units for the first line with its LF and two for 한x, which take 2 + 1 cells,
    // hence 4:2.
    const Case cases[] = {
        {"a wide character outside code page 932 takes two cells", utf8, QStringLiteral("한a"), 1,
         QStringLiteral("   3:1")},
        {"the same character is one ? in code page 932",
         {},
         QStringLiteral("한a"),
         1,
         QStringLiteral("   2:1")},
        {"a narrow one takes one cell", utf8, QStringLiteral("éa"), 1, QStringLiteral("   2:1")},
        {"kanji take two cells in either encoding", utf8, QStringLiteral("漢字"), 2,
         QStringLiteral("   5:1")},
        {"LF ends the lines of an LF document", codePage932Lf, QStringLiteral("ab\ncd\nef"), 7,
         QStringLiteral("   2:3")},
        {"UTF-8 LF document", utf8Lf, QStringLiteral("東京\n한x"), 5, QStringLiteral("   4:2")},
        {"a CR is a cell of an LF line", codePage932Lf, QStringLiteral("a\rb\nc"), 3,
         QStringLiteral("   4:1")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The same window serves every row, so a row that set no form would keep the one before.
        Probe().SetDocumentForm(c.form);
        Probe().Text1()->SetText(c.text);
        Probe().Text1()->SetSelStart(c.caret);
        ExpectIndicator(c.shown);
    }
}

// Offset 3 lies just after the Q. Deleting it leaves x, CR, LF, y; were the pair not taken as one
// break, the caret at the end would follow four bytes of a single line and show 5:1.
TEST_F(CaretTest, ALoneCrAndLfThatEditingJoinsAreALineBreak) {
    Probe().Text1()->SetText(QStringLiteral("x\rQ\ny"));
    Probe().Text1()->SetSelStart(3);
    QTest::keyClick(Probe().Text1()->Widget(), Qt::Key_Backspace);  // the Q between ⇦ and ⇩
    QTest::keyClick(Probe().Text1()->Widget(), Qt::Key_End, Qt::ControlModifier);
    ExpectIndicator(QStringLiteral("   2:2"));
}

TEST_F(CaretTest, FollowsTheCaretAsTheUserTypes) {
    Probe().Text1()->SetFocus();
    Type(QStringLiteral("漢字\nab"));
    ExpectIndicator(QStringLiteral("   3:2"));
    // Up keeps the caret's place across the line, not its character count: from after ab it lands
    // past 漢, two bytes in, where two characters would give 5:1.
    QTest::keyClick(Probe().Text1()->Widget(), Qt::Key_Up);
    ExpectIndicator(QStringLiteral("   3:1"));
    QTest::keyClick(Probe().Text1()->Widget(), Qt::Key_End);
    ExpectIndicator(QStringLiteral("   5:1"));
}

TEST_F(CaretTest, ReadsTheScrollPositionAtFullWidth) {
    Probe().Text1()->SetText(QString(7000, u'x'));  // 42000 pixels wide
    // 32767 is the largest signed 16-bit value and 33000 lies beyond it; 21 is no multiple of the
    // 6-pixel character width.
    for (int scroll : {0, 21, 32767, 33000}) {
        SCOPED_TRACE(scroll);
        HorizontalScrollBar(*Probe().Text1())->setValue(scroll);
        // setValue clamps to the bar's range, so this stops the test if the text is too narrow to
        // reach the position.
        ASSERT_EQ(HorizontalScrollBar(*Probe().Text1())->value(), scroll);
        Probe().Timer1Timer();
        EXPECT_EQ(Probe().HScrollPos(), scroll) << "no 16-bit wrap on a wide line";
    }
}

// The indicator ends at the right of the window's first width: a line number of seven digits
// widens it leftwards, whole, and a short caption takes the design place again.
TEST_F(CaretTest, ShowsALineOfSevenDigitsWholeWithinTheWindow) {
    forms::Label* label = Probe().Label3();
    const QRect design = label->geometry();
    Probe().Text1()->SetText(QStringLiteral("\r\n").repeated(1000000));
    QTest::keyClick(Probe().Text1()->Widget(), Qt::Key_End, Qt::ControlModifier);
    ExpectIndicator(QStringLiteral("   1:1000001"));
    EXPECT_GE(label->width(), label->fontMetrics().horizontalAdvance(label->Caption()));
    EXPECT_EQ(label->geometry().right(), design.right()) << "its right edge stays";
    EXPECT_EQ(label->y(), design.y());
    EXPECT_EQ(label->height(), design.height());
    // right() is the last pixel column inside the label, so it must be strictly less than the
    // parent's width.
    EXPECT_LT(label->geometry().right(), label->parentWidget()->width()) << "inside the window";
    QTest::keyClick(Probe().Text1()->Widget(), Qt::Key_Home, Qt::ControlModifier);
    ExpectIndicator(QStringLiteral("   1:1"));
    EXPECT_EQ(label->geometry(), design);
}

}  // namespace
}  // namespace tavisk
