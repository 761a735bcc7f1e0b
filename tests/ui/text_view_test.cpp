// SPDX-License-Identifier: MIT
// The text box as a user works it: keys, the mouse, the clipboard, undo, the edit menu, input
// methods, scrolling, drops, focus and what assistive technology learns, all with real events.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QLibraryInfo>
#include <QMenu>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QTranslator>
#include <functional>
#include <limits>

#include "testing/text_box_parts.h"
#include "tests/ui/typing.h"
#include "ui/forms/fonts.h"
#include "ui/forms/text_box.h"

namespace tavisk::forms {
namespace {

// A row's height comes from the font's metrics, so vertical positions in these tests follow the
// font, while horizontal ones are worked out with cells of 6 pixels.
int LineHeight() { return QFontMetrics(FixedPitchFont()).height(); }

// A box of 200 by 100 pixels, shown and focused before the test body runs. GoogleTest builds the
// fixture anew for each test, so the text, line break and cell rule set by one test don't reach
// the next. The clipboard belongs to the application and does carry over, so a test that pastes
// sets it first.
class TextViewTest : public testing::Test {
protected:
    void SetUp() override {
        box.Widget()->resize(200, 100);
        box.Widget()->show();
        // A fatal failure here makes GoogleTest leave out the test body, so no test sends keys or
        // compares pixels on a window that never appeared.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(box.Widget()));
        box.SetFocus();
    }

    QWidget* Widget() { return box.Widget(); }
    QWidget* View() { return Viewport(box); }
    // Keys go to the box's widget, while the tests send mouse, wheel and drag events to the
    // viewport that View() returns.
    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
        QTest::keyClick(Widget(), key, modifiers);
    }
    // The selected text, as copying puts it on the clipboard.
    QString Selected() {
        // The marker is put in first so that a copy without a selection, which leaves the
        // clipboard alone, can be told from a copied text. The call overwrites the clipboard, so a
        // test of what cutting put there must read the clipboard itself.
        QApplication::clipboard()->setText(QStringLiteral("(nothing)"));
        Key(Qt::Key_C, Qt::ControlModifier);
        return QApplication::clipboard()->text();
    }
    // The rectangle is in the widget's coordinates, 2 pixels right of and below the viewport's. A
    // caret before cell n of an unscrolled line is therefore expected at x = 2 + n * 6, while in a
    // grabbed picture of the viewport it stands at n * 6.
    QRect Caret() { return Widget()->inputMethodQuery(Qt::ImCursorRectangle).toRect(); }
    // A point in the left half of cell `column` of the row `row` in sight.
    static QPoint CellPoint(int column, int row) {
        // One pixel into the cell is still its left half, so a click there puts the caret before
        // the cell: column 3 gives x = 19 in a cell that spans 18 to 23. The point knows nothing
        // of scrolling; column and row count from the corner in sight.
        return QPoint(column * 6 + 1, row * LineHeight() + LineHeight() / 2);
    }

    TextBox box;
};

// Each case starts from the same text with its own caret position, presses its keys in order and
// then checks both where the selection starts and what it holds.
TEST_F(TextViewTest, KeysMoveTheCaretAndShiftSelects) {
    struct Case {
        const char* name;
        // Offsets count UTF-16 units, so a CR LF takes two.
        qint64 from;
        std::vector<std::pair<Qt::Key, Qt::KeyboardModifiers>> keys;
        // With a selection this is its lower end, wherever the caret stands: Shift+Right twice
        // from 0 moves the caret to 2, yet 0 is expected.
        qint64 caret;      // SelStart afterwards
        QString selected;  // or "(nothing)"
    };
    const Qt::KeyboardModifiers none, shift = Qt::ShiftModifier, control = Qt::ControlModifier,
                                      both = Qt::ShiftModifier | Qt::ControlModifier;
    // "ab cd" CR LF "e" CR LF "fghij"
    const QString nothing = QStringLiteral("(nothing)");
    // The lines start at 0, 7 and 10, and the text ends at 15. Going down twice from 4 first meets
    // the short line, which has no column 4, and then lands at 10 + 4 = 14, so the wished-for
    // column must outlive the short line.
    const Case cases[] = {
        {"right over a character", 0, {{Qt::Key_Right, none}}, 1, nothing},
        {"right at a line end goes over the whole break", 5, {{Qt::Key_Right, none}}, 7, nothing},
        {"left at a line start goes over the whole break", 7, {{Qt::Key_Left, none}}, 5, nothing},
        {"shift+right selects",
         0,
         {{Qt::Key_Right, shift}, {Qt::Key_Right, shift}},
         0,
         QStringLiteral("ab")},
        {"home and end of the line", 2, {{Qt::Key_End, none}}, 5, nothing},
        {"shift+home selects to the line start",
         3,
         {{Qt::Key_Home, shift}},
         0,
         QStringLiteral("ab ")},
        {"ctrl+end to the text's end", 0, {{Qt::Key_End, control}}, 15, nothing},
        {"ctrl+shift+home selects to the start",
         8,
         {{Qt::Key_Home, both}},
         0,
         QStringLiteral("ab cd\r\ne")},
        {"ctrl+right to the next word", 0, {{Qt::Key_Right, control}}, 3, nothing},
        {"ctrl+left to this word's start", 4, {{Qt::Key_Left, control}}, 3, nothing},
        {"down keeps the column over a short line",
         4,
         {{Qt::Key_Down, none}, {Qt::Key_Down, none}},
         14,
         nothing},
        {"up on the first line goes to its start", 3, {{Qt::Key_Up, none}}, 0, nothing},
        {"page down to the last line", 1, {{Qt::Key_PageDown, none}}, 11, nothing},
        {"shift+down selects the line break",
         5,
         {{Qt::Key_Down, shift}},
         5,
         QStringLiteral("\r\ne")},
        {"ctrl+a selects everything",
         3,
         {{Qt::Key_A, control}},
         0,
         QStringLiteral("ab cd\r\ne\r\nfghij")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        box.SetText(QStringLiteral("ab cd\r\ne\r\nfghij"));
        box.SetSelStart(c.from);
        for (const auto& [key, modifiers] : c.keys) Key(key, modifiers);
        // The position is read before Selected() sends a Ctrl+C of its own.
        EXPECT_EQ(box.SelStart(), c.caret);
        EXPECT_EQ(Selected(), c.selected);
    }
}

// One text is edited step by step, so each expectation builds on the caret and text the step
// before left behind.
TEST_F(TextViewTest, TypingEditsAtTheCaretAndOverwritesASelection) {
    box.SetText(QStringLiteral("abc\r\ndef"));
    box.SetSelStart(1);
    TypeText(Widget(), QStringLiteral("X"));
    EXPECT_EQ(box.Text(), QStringLiteral("aXbc\r\ndef"));
    // Backspace takes the X before the caret and Delete the b after it, which leaves the caret at
    // 1, between a and c.
    Key(Qt::Key_Backspace);
    Key(Qt::Key_Delete);
    EXPECT_EQ(box.Text(), QStringLiteral("ac\r\ndef"));
    Key(Qt::Key_End);
    Key(Qt::Key_Delete);
    EXPECT_EQ(box.Text(), QStringLiteral("acdef")) << "Delete at a line end joins the lines";
    // The test sets no line break, so this also shows that Enter puts in CR LF by default.
    Key(Qt::Key_Return);
    EXPECT_EQ(box.Text(), QStringLiteral("ac\r\ndef"));
    Key(Qt::Key_Backspace);
    EXPECT_EQ(box.Text(), QStringLiteral("acdef")) << "Backspace takes the whole break";
    // The caret stands at 2 after the join, so the two steps select "de", and the typed character
    // takes the place of both.
    Key(Qt::Key_Right, Qt::ShiftModifier);
    Key(Qt::Key_Right, Qt::ShiftModifier);
    TypeText(Widget(), QStringLiteral("漢"));
    EXPECT_EQ(box.Text(), QStringLiteral("ac漢f")) << "typing replaces the selection";
}

// "ab" ends at cell 2 and the tab reaches to cell 8, so the caret is expected at 2 + 48 = 50. The
// full-width あ then adds two cells, for 62. The text keeps a real tab character rather than
// spaces.
TEST_F(TextViewTest, TabGoesToTheNextStopOfEightCells) {
    box.SetText(QString());
    TypeText(Widget(), QStringLiteral("ab"));
    Key(Qt::Key_Tab);
    EXPECT_EQ(box.Text(), QStringLiteral("ab\t"));
    EXPECT_EQ(Caret().x(), 2 + 8 * 6);
    TypeText(Widget(), QStringLiteral("あ"));
    EXPECT_EQ(Caret().x(), 2 + 10 * 6);
    EXPECT_EQ(QApplication::focusWidget(), Widget()) << "Tab keeps the focus";
}

// Enter is an undo step apart from the characters typed before it: the first Ctrl+Z takes back the
// break and the second all of "abc". The two redo keys then bring the steps back in the opposite
// order.
TEST_F(TextViewTest, UndoAndRedoTakeTypingBackAsOneStep) {
    box.SetText(QStringLiteral("x"));
    box.SetSelStart(1);
    TypeText(Widget(), QStringLiteral("abc"));
    Key(Qt::Key_Return);
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(box.Text(), QStringLiteral("xabc"));
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(box.Text(), QStringLiteral("x")) << "the typed characters are one step";
    Key(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(box.Text(), QStringLiteral("xabc")) << "Ctrl+Y";
    Key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(box.Text(), QStringLiteral("xabc\r\n")) << "Ctrl+Shift+Z";
    // Setting the text drops the history. Were it kept, the Ctrl+Z below would bring back part of
    // the older text.
    box.SetText(QStringLiteral("new"));
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(box.Text(), QStringLiteral("new")) << "a text set anew has nothing to undo";
}

// Qt first offers a key to the focused widget as a shortcut override, and a widget that accepts it
// gets the key press instead of the shortcut. The action sits on the box's own widget with the
// same Ctrl+Z, so a box that did not claim the key would lose it to the action.
TEST_F(TextViewTest, EditingKeysGoToTheBoxBeforeTheWindowsShortcuts) {
    QAction undoShortcut(Widget());
    undoShortcut.setShortcut(QKeySequence::Undo);
    Widget()->addAction(&undoShortcut);
    QSignalSpy triggered(&undoShortcut, &QAction::triggered);
    box.SetText(QString());
    TypeText(Widget(), QStringLiteral("ab"));
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(box.Text(), QString());
    EXPECT_EQ(triggered.count(), 0);
}

// The cases that expect false matter as much as the others: they show that the shortcut set up
// here does fire, so a count of 0 elsewhere means that the box took the key.
TEST_F(TextViewTest, EveryKeyThatTheBoxTakesGoesToItBeforeTheWindowsShortcuts) {
    struct Case {
        const char* name;
        QKeySequence key;
        bool boxTakesIt;
    };
    const Case cases[] = {
        {"page up", QKeySequence(Qt::Key_PageUp), true},
        {"page down", QKeySequence(Qt::Key_PageDown), true},
        {"shift+page down", QKeySequence(Qt::SHIFT | Qt::Key_PageDown), true},
        {"return", QKeySequence(Qt::Key_Return), true},
        {"tab", QKeySequence(Qt::Key_Tab), true},
        {"ctrl+insert", QKeySequence(Qt::CTRL | Qt::Key_Insert), true},
        {"shift+insert", QKeySequence(Qt::SHIFT | Qt::Key_Insert), true},
        {"ctrl+backspace", QKeySequence(Qt::CTRL | Qt::Key_Backspace), true},
        {"ctrl+delete", QKeySequence(Qt::CTRL | Qt::Key_Delete), true},
        {"ctrl+shift+end", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_End), true},
        {"a letter", QKeySequence(Qt::Key_Q), true},
        {"alt+left, the window's", QKeySequence(Qt::ALT | Qt::Key_Left), false},
        {"f5, the window's", QKeySequence(Qt::Key_F5), false},
        {"ctrl+[, the window's", QKeySequence(Qt::CTRL | Qt::Key_BracketLeft), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Many of these keys edit the text or move the caret, so each case starts from the same
        // two lines.
        box.SetText(QStringLiteral("ab\r\ncd"));
        QAction shortcut(Widget());
        shortcut.setShortcut(c.key);
        Widget()->addAction(&shortcut);
        QSignalSpy triggered(&shortcut, &QAction::triggered);
        // A key sequence can hold several strokes; these hold one, which is split into the key and
        // the modifiers that keyClick takes.
        const QKeyCombination combination = c.key[0];
        QTest::keyClick(Widget(), combination.key(), combination.keyboardModifiers());
        EXPECT_EQ(triggered.count(), c.boxTakesIt ? 0 : 1);
        // The action is taken off again so that the next case's key meets its own shortcut alone.
        Widget()->removeAction(&shortcut);
    }
}

// The lines start at 0, 8 and 16. Typing, Home and End must each renew the column that Up and Down
// aim for: after typing it is 6, so Up goes to 8 + 6 = 14, and after Home it is 0, so Down goes to
// 16.
TEST_F(TextViewTest, UpAndDownKeepTheColumnTheCaretStandsIn) {
    box.SetText(QString());
    TypeText(Widget(), QStringLiteral("abcdef"));
    Key(Qt::Key_Return);
    TypeText(Widget(), QStringLiteral("ghijkl"));
    Key(Qt::Key_Return);
    TypeText(Widget(), QStringLiteral("mnopqr"));
    Key(Qt::Key_Up);
    EXPECT_EQ(box.SelStart(), 14) << "the end of the second line";
    Key(Qt::Key_Home);
    Key(Qt::Key_Down);
    EXPECT_EQ(box.SelStart(), 16) << "the start of the third line, not the column before Home";
    // PageDown carries column 0 to the last line, and End then moves to column 6. Up has to use
    // that 6; the column kept from PageDown would give 8 instead of 14.
    Key(Qt::Key_Home, Qt::ControlModifier);
    Key(Qt::Key_PageDown);
    Key(Qt::Key_End);
    Key(Qt::Key_Up);
    EXPECT_EQ(box.SelStart(), 14) << "after PageDown and End, the column of End";
}

// From 7, Ctrl+Backspace deletes back to the word's start at 4 and leaves both spaces. Ctrl+Delete
// then removes only the space up to "three", and the second one the word itself.
TEST_F(TextViewTest, CtrlBackspaceAndCtrlDeleteDeleteAWord) {
    box.SetText(QStringLiteral("one two three"));
    box.SetSelStart(7);
    Key(Qt::Key_Backspace, Qt::ControlModifier);
    EXPECT_EQ(box.Text(), QStringLiteral("one  three"));
    EXPECT_EQ(box.SelStart(), 4);
    Key(Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(box.Text(), QStringLiteral("one three")) << "the space up to the next word";
    Key(Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(box.Text(), QStringLiteral("one ")) << "the last word to the line's end";
    // One undo brings back "three" but not the space deleted before it, so two word deletions in a
    // row are two steps.
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(box.Text(), QStringLiteral("one three"));
}

// Cell 5 lies in "bar", so the double click selects that word. Removing the selection and typing
// the three characters must form one undo step, and undoing it restores the selection as well as
// the text.
TEST_F(TextViewTest, TypingOverASelectionIsUndoneInOneStep) {
    box.SetText(QStringLiteral("foo bar baz"));
    QTest::mouseDClick(View(), Qt::LeftButton, {}, CellPoint(5, 0));
    TypeText(Widget(), QStringLiteral("abc"));
    EXPECT_EQ(box.Text(), QStringLiteral("foo abc baz"));
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(box.Text(), QStringLiteral("foo bar baz"));
    EXPECT_EQ(Selected(), QStringLiteral("bar"));
}

// About 33 cells of 6 pixels fit across the box, so the search for a word's limits must not stop
// at the part in sight. The space stands at 6000, and Ctrl+Right goes past it to 6001.
TEST_F(TextViewTest, ADoubleClickSelectsAWordLongerThanTheBoxWhole) {
    const QString word(6000, u'w');
    box.SetText(word + QStringLiteral(" end"));
    QTest::mouseDClick(View(), Qt::LeftButton, {}, CellPoint(3, 0));
    EXPECT_EQ(Selected().size(), word.size());
    box.SetSelStart(0);
    Key(Qt::Key_Right, Qt::ControlModifier);
    EXPECT_EQ(box.SelStart(), word.size() + 1);
}

// The text is all spaces, so nothing but the caret can colour its column. The caret before cell 2
// is drawn at x = 12 of the viewport, and x = 14 serves as the background to compare with.
TEST_F(TextViewTest, TheCaretBlinks) {
    box.SetText(QStringLiteral("    "));
    box.SetSelStart(2);
    const auto caretDrawn = [&] {
        const QImage image = View()->grab().toImage();
        return image.pixelColor(12, LineHeight() / 2) != image.pixelColor(14, LineHeight() / 2);
    };
    ASSERT_TRUE(caretDrawn());
    // qWaitFor runs the event loop while it waits, which lets the blinking go on; the picture is
    // grabbed afresh at each try.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !caretDrawn(); }, 3000)) << "it goes out";
    EXPECT_TRUE(QTest::qWaitFor(caretDrawn, 3000)) << "and comes back";
}

// The cases share one preparation and differ in a single act, whose signals alone are counted.
TEST_F(TextViewTest, ChangeIsRaisedOnceByEveryEditAndNeverOtherwise) {
    struct Case {
        const char* name;
        std::function<void()> act;
        int changes;
    };
    // The first string is the composition still under way and the second is what enters the text.
    // With both empty the event ends a composition, if there is one, and brings nothing new.
    const auto imEvent = [&](const QString& preedit, const QString& commit) {
        QInputMethodEvent event(preedit, {});
        event.setCommitString(commit);
        QApplication::sendEvent(Widget(), &event);
    };
    const Case cases[] = {
        {"cut", [&] { Key(Qt::Key_X, Qt::ControlModifier); }, 1},
        {"paste", [&] { Key(Qt::Key_V, Qt::ControlModifier); }, 1},
        {"undo", [&] { Key(Qt::Key_Z, Qt::ControlModifier); }, 1},
        {"an input method's commit", [&] { imEvent(QString(), QStringLiteral("x")); }, 1},
        {"a composition begun over the selection, which it replaces",
         [&] { imEvent(QStringLiteral("k"), QString()); }, 1},
        {"an input method's event without news", [&] { imEvent(QString(), QString()); }, 0},
        {"a caret move", [&] { Key(Qt::Key_Left); }, 0},
        {"copying", [&] { Key(Qt::Key_C, Qt::ControlModifier); }, 0},
        {"the line break setting", [&] { box.SetLineBreak(LineBreak::Lf); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        box.SetText(QStringLiteral("abc"));
        // The last case changes this setting, so it is put back here rather than left to the order
        // of the cases.
        box.SetLineBreak(LineBreak::CrLf);
        QApplication::clipboard()->setText(QStringLiteral("pasted"));
        box.SetSelStart(1);
        // This selects b, Delete leaves "ac" with a step to undo, and the next Shift+Right selects
        // c. Each act thus finds a selection, a history and a filled clipboard.
        Key(Qt::Key_Right, Qt::ShiftModifier);
        Key(Qt::Key_Delete);  // something to undo
        Key(Qt::Key_Right, Qt::ShiftModifier);
        imEvent(QString(), QString());  // no composition under way
        // The spy is made after the preparation, whose own edits would otherwise be counted too.
        QSignalSpy change(&box, &TextBox::Change);
        c.act();
        EXPECT_EQ(change.count(), c.changes);
    }
}

// The lone CR counts as one character here, so two steps select "\rb", and it reaches the
// clipboard unchanged, not turned into a full line break. The clipboard is read directly because
// Selected() would overwrite it.
TEST_F(TextViewTest, CutTakesTheSelectionToTheClipboard) {
    box.SetText(QStringLiteral("a\rb\r\nc"));
    box.SetSelStart(1);
    Key(Qt::Key_Right, Qt::ShiftModifier);
    Key(Qt::Key_Right, Qt::ShiftModifier);
    Key(Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("\rb"));
    EXPECT_EQ(box.Text(), QStringLiteral("a\r\nc"));
}

TEST_F(TextViewTest, TheMouseSelectsByClickDragShiftClickAndDoubleClick) {
    box.SetText(QStringLiteral("hello world\r\nsecond line\r\nthird"));
    QTest::mouseClick(View(), Qt::LeftButton, {}, CellPoint(3, 0));
    EXPECT_EQ(box.SelStart(), 3) << "a click in the left half of a cell: before it";
    // Three pixels further is x = 22, past the middle of the cell from 18 to 23, so the caret goes
    // to the nearer side, after the character.
    QTest::mouseClick(View(), Qt::LeftButton, {}, CellPoint(3, 0) + QPoint(3, 0));
    EXPECT_EQ(box.SelStart(), 4) << "in its right half: after it";
    // Shift+click keeps the caret position of the click before, 4, as the fixed end. The second
    // line starts at 13, so the selection runs from 4 to 15.
    QTest::mouseClick(View(), Qt::LeftButton, Qt::ShiftModifier, CellPoint(2, 1));
    EXPECT_EQ(Selected(), QStringLiteral("o world\r\nse"));
    QTest::mousePress(View(), Qt::LeftButton, {}, CellPoint(0, 1));
    QTest::mouseMove(View(), CellPoint(6, 1));
    QTest::mouseRelease(View(), Qt::LeftButton, {}, CellPoint(6, 1));
    EXPECT_EQ(Selected(), QStringLiteral("second"));
    QTest::mouseDClick(View(), Qt::LeftButton, {}, CellPoint(8, 0));
    EXPECT_EQ(Selected(), QStringLiteral("world"));
}

// The place nearest the pointer and the character under it differ in a right half: at x = 29 the
// nearest place is 5, before the space, but the pointer is still on the last letter of "hello".
// The word has to be looked up from the character.
TEST_F(TextViewTest, ADoubleClickSelectsTheWordOfTheCharacterUnderThePointer) {
    struct Case {
        const char* name;
        int x;  // pixels from the first cell's left edge
        QString word;
    };
    // "hello world 東京 x": one cell a character, two for each kanji (東 in cells 12 and 13)
    const Case cases[] = {
        {"the left half of a word's last character", 4 * 6 + 1, QStringLiteral("hello")},
        {"the right half of a word's last character", 4 * 6 + 5, QStringLiteral("hello")},
        {"the right half of the space after it", 5 * 6 + 5, QStringLiteral(" ")},
        {"the right half of a full-width character's second cell", 13 * 6 + 5,
         QStringLiteral("東")},
    };
    box.SetText(QStringLiteral("hello world 東京 x\r\nnext"));
    for (const Case& c : cases) {
        QTest::mouseDClick(View(), Qt::LeftButton, {}, QPoint(c.x, LineHeight() / 2));
        EXPECT_EQ(Selected(), c.word) << c.name;
    }
}

// Cell 20 lies to the right of all these lines, so there is no character under the pointer. The
// line's last character decides: a word that ends the line is selected, while spaces, a full stop
// or an empty line give no selection, not even the line break.
TEST_F(TextViewTest, ADoubleClickPastALinesEndSelectsTheWordThatEndsIt) {
    struct Case {
        const char* name;
        QString text;
        int row;
        QString word;  // or "(nothing)"
    };
    const QString nothing = QStringLiteral("(nothing)");
    const Case cases[] = {
        {"the line's last word", QStringLiteral("hello world"), 0, QStringLiteral("world")},
        {"the first line's last word", QStringLiteral("ab cd\r\nxy"), 0, QStringLiteral("cd")},
        {"the last line's", QStringLiteral("ab cd\r\nxy"), 1, QStringLiteral("xy")},
        {"after spaces, no word", QStringLiteral("hello   "), 0, nothing},
        {"after a full stop, no word", QStringLiteral("hello."), 0, nothing},
        {"an empty line", QStringLiteral("ab\r\n\r\ncd"), 1, nothing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        box.SetText(c.text);
        QTest::mouseDClick(View(), Qt::LeftButton, {}, CellPoint(20, c.row));
        EXPECT_EQ(Selected(), c.word);
    }
}

// A single move below the edge has to keep the view scrolling, since a pointer held still sends no
// further events. The selection must grow with it from the line where the button went down.
TEST_F(TextViewTest, DraggingPastTheBottomEdgeScrollsAndSelects) {
    QString text;
    for (int i = 0; i < 40; ++i) text += QStringLiteral("line %1\r\n").arg(i);
    box.SetText(text);
    QTest::mousePress(View(), Qt::LeftButton, {}, CellPoint(0, 0));
    // QTest's moves carry no buttons; a real drag's moves do.
    QMouseEvent move(QEvent::MouseMove, QPointF(10, View()->height() + 20),
                     View()->mapToGlobal(QPointF(10, View()->height() + 20)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(View(), &move);
    // The scrolling needs the event loop, which qWaitFor runs. Checking the bar right after the
    // move would see no time pass.
    EXPECT_TRUE(QTest::qWaitFor([&] { return VerticalScrollBar(box)->value() >= 3; }, 2000));
    QTest::mouseRelease(View(), Qt::LeftButton, {}, CellPoint(0, 3));
    const int scrolled = VerticalScrollBar(box)->value();
    // The wait gives scrolling that had outlived the release time to show itself as a changed
    // value.
    QTest::qWait(200);
    EXPECT_EQ(VerticalScrollBar(box)->value(), scrolled) << "the release stops the scrolling";
    EXPECT_GT(box.SelStartLine(), -1);
    EXPECT_TRUE(Selected().startsWith(QStringLiteral("line 0\r\nline 1\r\n")));
}

// The expected labels are those of Qt's own Japanese catalogue, so the test fails at once where
// that catalogue is not installed.
TEST_F(TextViewTest, TheRightButtonOpensTheEditMenuInJapanese) {
    QTranslator japanese;
    ASSERT_TRUE(japanese.load(QStringLiteral("qtbase_ja"),
                              QLibraryInfo::path(QLibraryInfo::TranslationsPath)));
    QApplication::installTranslator(&japanese);
    box.SetText(QStringLiteral("abc"));
    box.SetSelStart(0);
    Key(Qt::Key_Right, Qt::ShiftModifier);
    QStringList shown;
    // The timer is set before the menu is asked for, because the menu holds up sendEvent until it
    // closes. The timer fires while the menu is open, notes its labels and closes it. With no menu
    // open the list stays empty and the comparison below fails.
    QTimer::singleShot(0, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu) return;
        // A menu text can carry its shortcut after a tab, as in "コピー(&C)\tCtrl+C"; only the part
        // before the tab is compared.
        for (QAction* action : menu->actions())
            if (!action->isSeparator()) shown << action->text().section(u'\t', 0, 0);
        menu->close();
    });
    QContextMenuEvent request(QContextMenuEvent::Mouse, CellPoint(1, 0),
                              View()->mapToGlobal(CellPoint(1, 0)));
    QApplication::sendEvent(View(), &request);
    // The translator serves the whole application, so it is taken out before the result is
    // checked.
    QApplication::removeTranslator(&japanese);
    EXPECT_EQ(shown, QStringList({QStringLiteral("元に戻す(&U)"), QStringLiteral("やり直す(&R)"),
                                  QStringLiteral("切り取り(&T)"), QStringLiteral("コピー(&C)"),
                                  QStringLiteral("貼り付け(&P)"), QStringLiteral("削除"),
                                  QStringLiteral("すべてを選択")}));
}

// A composition is shown at the caret but stays out of the text until it is committed, so Text()
// and the picture are checked separately.
TEST_F(TextViewTest, AnInputMethodComposesAtTheCaretAndCommitsIntoTheText) {
    box.SetText(QStringLiteral("ab"));
    box.SetSelStart(1);
    const QRect caret = Caret();
    EXPECT_EQ(caret, QRect(2 + 6, 2, 1, LineHeight())) << "the candidate window's place";
    const QImage before = View()->grab().toImage();
    QInputMethodEvent compose(QString::fromUtf16(u"かん"), {});
    QApplication::sendEvent(Widget(), &compose);
    EXPECT_EQ(box.Text(), QStringLiteral("ab")) << "the composition is no text yet";
    EXPECT_NE(View()->grab().toImage(), before) << "the composition is shown";
    // This event has no composition string, so it ends the composition in the same step that puts
    // in the committed character.
    QInputMethodEvent commit;
    commit.setCommitString(QString::fromUtf16(u"漢"));
    QApplication::sendEvent(Widget(), &commit);
    EXPECT_EQ(box.Text(), QString::fromUtf16(u"a漢b"));
    // The two answers use different units: the caret stands after three cells, one for a and two
    // for 漢, but after two characters of the surrounding text.
    EXPECT_EQ(Caret().x(), 2 + 3 * 6);
    EXPECT_EQ(Widget()->inputMethodQuery(Qt::ImSurroundingText).toString(),
              QString::fromUtf16(u"a漢b"));
    EXPECT_EQ(Widget()->inputMethodQuery(Qt::ImCursorPosition).toInt(), 2);
}

// The same character is drawn once as text and once as a composition, and the pictures must agree.
// Drawing the composition unit by unit would split the pair into two halves that have no glyph of
// their own.
TEST_F(TextViewTest, ACompositionBeyondTheBasicPlaneIsDrawnByCharacterInItsCells) {
    // 𠮟 (U+20B9F) is one character of two units, two cells wide in a UTF-8 document.
    const QString character = QString::fromUtf16(u"\U00020B9F");
    box.SetCellRule(CellRule::Utf8);
    Widget()->clearFocus();  // no caret in either picture
    box.SetText(character + QStringLiteral("x"));
    const QImage text = View()->grab().toImage();
    box.SetText(QStringLiteral("x"));
    QInputMethodEvent compose(character, {});
    // The event is sent straight to the widget, so it arrives although the focus was taken away
    // for the pictures.
    QApplication::sendEvent(Widget(), &compose);
    const QImage composed = View()->grab().toImage();
    // Two cells of 6 pixels make the 12 compared here; the x behind them is left out.
    const QRect cells(0, 0, 12, LineHeight() - 1);  // above the composition's underline
    EXPECT_EQ(composed.copy(cells), text.copy(cells));
}

// Backspace takes a CR LF whole, but an input method names exact units, and the box must follow
// it.
TEST_F(TextViewTest, AnInputMethodMayTakeBackHalfALineBreak) {
    struct Case {
        const char* name;
        qint64 caret;
        int replacementStart;
        QString text;
    };
    const Case cases[] = {
        {"the CR of a CR LF: its LF stays, a mark in the line", 1, 0, QStringLiteral("a\nb")},
        {"the LF of a CR LF: its CR stays, a mark in the line", 3, -1, QStringLiteral("a\rb")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        box.SetText(QStringLiteral("a\r\nb"));
        box.SetSelStart(c.caret);
        QInputMethodEvent takeBack;
        // The start counts from the caret and the length is one unit. From caret 1, start 0
        // removes the CR at 1; from caret 3, start -1 removes the LF at 2.
        takeBack.setCommitString(QString(), c.replacementStart, 1);
        QApplication::sendEvent(Widget(), &takeBack);
        EXPECT_EQ(box.Text(), c.text);
        box.SetSelStart(box.Text().size());
        EXPECT_EQ(box.SelStartLine(), 0);
        EXPECT_EQ(Caret().x(), 2 + 3 * 6);
    }
}

// Before the edit the CR and the LF are plain characters of one line. Removing the Q between them
// makes a CR LF, and the line index and the caret's row must follow at once: y moves to the second
// row.
TEST_F(TextViewTest, ABreakThatEditingFormsIsALineBreak) {
    box.SetText(QStringLiteral("x\rQ\ny"));
    box.SetSelStart(3);
    Key(Qt::Key_Backspace);
    EXPECT_EQ(box.Text(), QStringLiteral("x\r\ny"));
    Key(Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(box.SelStartLine(), 1) << "two lines";
    EXPECT_EQ(box.SelStartLineHead(), QStringLiteral("y"));
    EXPECT_EQ(Caret().topLeft(), QPoint(2 + 6, 2 + LineHeight()));
}

TEST_F(TextViewTest, BothScrollBarsAreShownAndTheWheelScrollsBothWays) {
    box.SetText(QString());
    // Both bars must be there for an empty text too, when there is nothing to scroll.
    EXPECT_TRUE(HorizontalScrollBar(box)->isVisible());
    EXPECT_TRUE(VerticalScrollBar(box)->isVisible());
    QString text;
    for (int i = 0; i < 100; ++i) text += QString(100, u'x') + QStringLiteral("\r\n");
    box.SetText(text);
    // A wheel turn of -120 is one notch down, and the same amount in x scrolls to the right. The
    // pixel distance is left empty, as with an ordinary mouse wheel, so the box must work from the
    // angle.
    QWheelEvent down(CellPoint(1, 1), View()->mapToGlobal(CellPoint(1, 1)), QPoint(),
                     QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(View(), &down);
    EXPECT_GT(VerticalScrollBar(box)->value(), 0);
    QWheelEvent right(CellPoint(1, 1), View()->mapToGlobal(CellPoint(1, 1)), QPoint(),
                      QPoint(-120, 0), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(View(), &right);
    EXPECT_GT(box.HScrollPos(), 0);
}

// The line is 7000 * 6 = 42000 pixels wide, so its end lies beyond 32767, the most a signed 16-bit
// number holds. The caret's x is measured after scrolling, so adding the scroll position gives its
// place in the line again.
TEST_F(TextViewTest, TheScrollPositionIsReadAtFullWidth) {
    box.SetText(QString(7000, u'x'));  // 42000 pixels
    Key(Qt::Key_End);
    EXPECT_GT(box.HScrollPos(), 32767);
    EXPECT_EQ(box.HScrollPos(), HorizontalScrollBar(box)->maximum());
    EXPECT_EQ(Caret().x() + box.HScrollPos(), 2 + 7000 * 6);
}

TEST_F(TextViewTest, ALineWiderThanAnIntOfPixelsScrollsAndTakesClicksInPlace) {
    // Tabs of 8 cells, 48 pixels each: 44,739,243 of them pass 2^31 pixels.
    constexpr qsizetype Tabs = 44'800'000;
    // The line is 44,800,000 * 48 = 2,150,400,000 pixels wide, which is 2,916,353 more than the
    // largest int. The bar stops at that int, and the line's end stays out of its reach.
    box.SetText(QString(Tabs, u'\t'));
    QScrollBar* bar = HorizontalScrollBar(box);
    EXPECT_EQ(bar->maximum(), std::numeric_limits<int>::max()) << "as far as the bar reaches";
    Key(Qt::Key_End);
    EXPECT_EQ(box.HScrollPos(), bar->maximum());
    // With the bar at its end the caret is still some 2.9 million pixels further right. It has to
    // be reported there: a wrapped value could put it in sight or left of the box.
    EXPECT_GT(Caret().x(), View()->width()) << "past the part in sight, never wrapped into it";
    Key(Qt::Key_Home);
    EXPECT_EQ(box.HScrollPos(), 0);
    EXPECT_EQ(Caret().x(), 2);

    bar->setValue(bar->maximum());
    const QPoint point = CellPoint(10, 0);
    QTest::mouseClick(View(), Qt::LeftButton, {}, point);
    // The sum is made in 64 bits because the bar is already at the largest int. With the point's x
    // of 61 it falls 44 pixels into tab 44,739,243, and the caret may stand on either side of that
    // tab.
    const qint64 tab = (qint64{bar->value()} + point.x()) / 48;
    EXPECT_GE(box.SelStart(), tab) << "the tab under the pointer, or the place after it";
    EXPECT_LE(box.SelStart(), tab + 1);
    EXPECT_EQ(box.HScrollPos(), bar->maximum()) << "the view stays where it was";
    View()->grab();  // and paints there
}

TEST_F(TextViewTest, TheCaretShowsOnlyWithTheFocus) {
    box.SetText(QStringLiteral("    "));
    box.SetSelStart(2);
    // Over spaces the caret is the only thing drawn at x = 12, so a difference from x = 14 means
    // that it shows.
    const auto caretDrawn = [&] {
        const QImage image = View()->grab().toImage();
        return image.pixelColor(12, LineHeight() / 2) != image.pixelColor(14, LineHeight() / 2);
    };
    EXPECT_TRUE(caretDrawn());
    QWidget other;
    other.show();
    other.activateWindow();
    other.setFocus();
    // Moving the focus to another window takes the window system some time, so the test waits for
    // the box to lose it before it looks.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Widget()->hasFocus(); }));
    EXPECT_FALSE(caretDrawn());
}

TEST_F(TextViewTest, FilesDroppedOnTheBoxAreLeftToTheWindowAndTextIsInserted) {
    // Stands in for the window around the box: it accepts what the box leaves and counts the drops
    // that reach it.
    struct Parent : QWidget {
        int drops = 0;
        void dragEnterEvent(QDragEnterEvent* event) override { event->acceptProposedAction(); }
        void dropEvent(QDropEvent* event) override {
            ++drops;
            event->acceptProposedAction();
        }
    } parent;
    parent.setAcceptDrops(true);
    parent.resize(300, 200);
    Widget()->setParent(&parent);
    parent.show();
    // Giving a widget a new parent hides it, so the box has to be shown again.
    Widget()->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));
    box.SetText(QStringLiteral("ab"));

    // A drag comes in, moves and drops, as the platform delivers it.
    const auto drag = [&](const QMimeData& data) {
        // The order matters: Qt offers the enter to the viewport and then to its parents, and the
        // one that accepts it receives the moves and the drop.
        QDragEnterEvent enter(CellPoint(1, 0), Qt::CopyAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(View(), &enter);
        QDragMoveEvent move(CellPoint(1, 0), Qt::CopyAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(View(), &move);
        QDropEvent drop(CellPoint(1, 0), Qt::CopyAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(View(), &drop);
        return enter.isAccepted() && drop.isAccepted();
    };
    QMimeData files;
    // The data holds file addresses and text together. The addresses have to decide, since the
    // text alone would look like something to insert.
    files.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/some file.txt"))});
    files.setText(QStringLiteral("file:///tmp/some%20file.txt"));
    drag(files);
    EXPECT_EQ(box.Text(), QStringLiteral("ab")) << "no file:// text";
    EXPECT_EQ(parent.drops, 1) << "the drop goes on to the window";

    QMimeData text;
    text.setText(QStringLiteral("XY"));
    // The point is in the left half of cell 1, so the text goes in between a and b.
    EXPECT_TRUE(drag(text));
    EXPECT_EQ(box.Text(), QStringLiteral("aXYb"));
    EXPECT_EQ(parent.drops, 1);
    // The local parent is destroyed before the fixture and would delete the box's widget as its
    // child, so the widget is taken out first.
    Widget()->setParent(nullptr);
}

// The caret at 10 is in the second line, which spans 7 to 18 with its break up to 20. Reading by
// line includes the break, while the value is the caret's line without it, not the whole text.
TEST_F(TextViewTest, AssistiveTechnologyReadsAnEditableTextAroundTheCaret) {
    box.SetText(QStringLiteral("first\r\nsecond line\r\nthird"));
    box.SetSelStart(10);
    QAccessibleInterface* text = QAccessible::queryAccessibleInterface(Widget());
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->role(), QAccessible::EditableText);
    EXPECT_TRUE(text->state().editable);
    QAccessibleTextInterface* reading = text->textInterface();
    ASSERT_NE(reading, nullptr);
    EXPECT_EQ(reading->cursorPosition(), 10);
    int start = 0;
    int end = 0;
    EXPECT_EQ(reading->textAtOffset(10, QAccessible::LineBoundary, &start, &end),
              QStringLiteral("second line\r\n"));
    EXPECT_EQ(start, 7);
    EXPECT_EQ(end, 20);
    EXPECT_EQ(text->text(QAccessible::Value), QStringLiteral("second line"));
    // Offsets and the count use the same units as Text(), with two for a CR LF.
    EXPECT_EQ(reading->characterCount(), box.Text().size());
}

TEST_F(TextViewTest, AnLfDocumentBreaksAtLfAndShowsEveryCrAsAMark) {
    box.SetLineBreak(LineBreak::Lf);
    box.SetText(QStringLiteral("a\r\nb\rc\nd"));
    box.SetSelStart(box.Text().size());
    EXPECT_EQ(box.SelStartLine(), 2);
    box.SetSelStart(6);
    EXPECT_EQ(box.SelStartLineHead(), QStringLiteral("b\rc")) << "a CR is a character of its line";
    Key(Qt::Key_End, Qt::ControlModifier);
    Key(Qt::Key_Return);
    EXPECT_EQ(box.Text(), QStringLiteral("a\r\nb\rc\nd\n")) << "Enter puts in an LF";
    box.SetLineBreak(LineBreak::CrLf);
    box.SetSelStart(box.Text().size());
    EXPECT_EQ(box.SelStartLine(), 1) << "back to CR LF lines";
}

TEST_F(TextViewTest, AGlyphWiderThanItsCellsIsDrawnInsideThem) {
    // Hangul takes one cell in a code page 932 document (its "?" byte), and its glyph is wide.
    box.SetText(QString::fromUtf16(u"\uD55C\uD55C  "));
    // The caret goes to cell 4, x = 24, out of the pixels checked below, where it would count as
    // ink.
    box.SetSelStart(4);
    const QImage image = View()->grab().toImage();
    // Tells whether a column range holds a clearly dark pixel; lightness runs from 0 for black to
    // 255, and fainter traces of 160 or more are passed over.
    const auto inked = [&](int from, int to) {
        for (int x = from; x < to; ++x)
            for (int y = 0; y < LineHeight(); ++y)
                if (image.pixelColor(x, y).lightness() < 160) return true;
        return false;
    };
    EXPECT_TRUE(inked(0, 6));
    EXPECT_TRUE(inked(6, 12));
    EXPECT_FALSE(inked(12, 23)) << "nothing reaches into the cells of the spaces";
}

// The same caret position is measured under both rules: after one cell at x = 8, then after two at
// x = 14. Changing the rule must measure the text already there again, without setting it anew.
TEST_F(TextViewTest, TheCellRuleSetsTheCellsOfACharacter) {
    // Hangul has no code page 932 form: one "?" byte there, a wide character in UTF-8.
    box.SetText(QString::fromUtf16(u"한a"));
    box.SetSelStart(1);
    EXPECT_EQ(Caret().x(), 2 + 6);
    box.SetCellRule(CellRule::Utf8);
    box.SetSelStart(1);
    EXPECT_EQ(Caret().x(), 2 + 12);
}

}  // namespace
}  // namespace tavisk::forms
