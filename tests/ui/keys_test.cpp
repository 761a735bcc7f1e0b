// SPDX-License-Identifier: MIT
// The keyboard: the toolbar's shortcuts, the column keys and the popup menu keys, as real key
// events to the focused control of the active window.
#include <QAccessible>
#include <QLineEdit>

#include "io/dialog_seam.h"
#include "tests/ui/exit_fixture.h"
#include "tests/ui/frm_main_fixture.h"

namespace tavisk {
namespace {

// Sends real key events to the focused control and checks that the window's shortcuts do what its
// buttons and marker do. The fixture first makes the window active, because without an active
// window no control has the focus and Press has no target. It then replaces the file dialogs with
// answers that count their calls and return no file name, so a test can tell that a dialog was
// asked for without one appearing. The popup menu tests use ExitTest instead and look for the menu
// while it is open.
class KeysTest : public FrmMainTest {
protected:
    void SetUp() override {
        FrmMainTest::SetUp();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        DialogAnswers answers;
        // The empty name is what a cancelled Qt file dialog returns, so the command ends without a
        // file.
        answers.openFile = [this](QWidget*, const QString&, const QString&) {
            ++openDialogs;
            return QString();
        };
        answers.saveFile = [this](QWidget*, const QString&, const QString&, const QString&) {
            ++saveDialogs;
            return QString();
        };
        replaced_ = std::make_unique<ReplacedDialogs>(answers);
    }
    // Undoes SetUp in reverse: the dialog answers, which hold this fixture, go before the window.
    void TearDown() override {
        replaced_.reset();
        FrmMainTest::TearDown();
    }

    // The key goes to the control that has the focus, as the window system delivers it.
    static void Press(QKeySequence::StandardKey action) {
        // Needs a platform with at least one binding for the action, since front() of an empty
        // list is undefined. An action that may have none is pressed by its explicit keys instead.
        Press(QKeySequence::keyBindings(action).front());
    }
    static void Press(const QKeySequence& keys) {
        // Sends the first combination of a sequence only, so a shortcut of several strokes cannot
        // be tested with this.
        const QKeyCombination key = keys[0];
        QTest::keyClick(QApplication::focusWidget(), key.key(), key.keyboardModifiers());
    }

    QLineEdit* SearchField() { return Field(*Probe().Combo1()); }

    int openDialogs = 0, saveDialogs = 0;

private:
    std::unique_ptr<ReplacedDialogs> replaced_;
};

TEST_F(KeysTest, EachLineCommandKeyRunsItsButtonAndGivesTheFocusToTheText) {
    struct Case {
        const char* name;
        QKeySequence key;
        QString search;
        QString result;
    } cases[] = {
        {"F5 sorts ascending", QKeySequence(Qt::Key_F5), "", "a\r\nb\r\nc"},
        {"F6 sorts descending", QKeySequence(Qt::Key_F6), "", "c\r\nb\r\na"},
        {"F7 keeps the matching lines", QKeySequence(Qt::Key_F7), "a", "a"},
        {"F8 deletes them", QKeySequence(Qt::Key_F8), "a", "b\r\nc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Probe().Text1()->SetText(QStringLiteral("b\r\na\r\nc"));
        Probe().Combo1()->SetText(c.search);
        // The focus starts away from the text, so finding it there after the key shows that the
        // command moved it.
        SearchField()->setFocus();
        Press(c.key);
        EXPECT_EQ(Probe().Text1()->Text(), c.result);
        EXPECT_TRUE(Probe().Text1()->Widget()->hasFocus());
        EXPECT_TRUE(Enabled(PreviousButton)) << "the snapshot, as the button takes it";
        // A key press must not leave its button looking held down: no pressed state remains and
        // the picture is the released one again.
        EXPECT_FALSE(Probe().ButtonPressed(SortAscendingButton) ||
                     Probe().ButtonPressed(SortDescendingButton) ||
                     Probe().ButtonPressed(ExtractButton) || Probe().ButtonPressed(DeleteButton));
        EXPECT_TRUE(
            Shows(Button(SortAscendingButton), Probe().PicButton_off()[SortAscendingButton]));
    }
}

TEST_F(KeysTest, TheFileKeysAreTheDesktopsOwn) {
    SearchField()->setFocus();
    Press(QKeySequence::Open);
    EXPECT_EQ(openDialogs, 1);
    // The dialog returned no name, yet "前" is enabled: the snapshot does not depend on a file
    // being chosen.
    EXPECT_TRUE(Enabled(PreviousButton)) << "the open command takes its snapshot before the dialog";
    EXPECT_TRUE(Probe().Text1()->Widget()->hasFocus());
    Press(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));  // where the desktop names no key
    EXPECT_EQ(saveDialogs, 1);
}

TEST_F(KeysTest, TheKeyOfADisabledButtonDoesNothing) {
    // Gives the text something that a wrongly run command could change.
    Type("typed");
    SearchField()->setFocus();
    Press(QKeySequence::Save);                     // "上書き保存": no file opened yet
    Press(QKeySequence(Qt::ALT | Qt::Key_Right));  // "次": nothing to go forward to
    Press(QKeySequence(Qt::ALT | Qt::Key_Left));   // "前": no snapshot yet
    EXPECT_EQ(Probe().Text1()->Text(), "typed");
    EXPECT_TRUE(SearchField()->hasFocus()) << "no release ran, so the focus stays";
    EXPECT_EQ(saveDialogs, 0);
}

TEST_F(KeysTest, BackAndForwardKeysWalkTheHistory) {
    Probe().Text1()->SetText(QStringLiteral("b\r\na"));
    Press(QKeySequence(Qt::Key_F5));
    Press(QKeySequence(Qt::ALT | Qt::Key_Left));
    EXPECT_EQ(Probe().Text1()->Text(), "b\r\na");
    Press(QKeySequence(Qt::ALT | Qt::Key_Right));
    EXPECT_EQ(Probe().Text1()->Text(), "a\r\nb");
}

// After the sort and the "x" the text is "a, bx". One undo must give "a, b"; going back to "b, a"
// would mean that the sort had entered the text box's undo as well.
TEST_F(KeysTest, TheTextBoxKeepsItsOwnUndoForTyping) {
    Probe().Text1()->SetText(QStringLiteral("b\r\na"));
    Press(QKeySequence(Qt::Key_F5));
    Type("x");
    Press(QKeySequence(Qt::CTRL | Qt::Key_Z));
    EXPECT_EQ(Probe().Text1()->Text(), "a\r\nb") << "the typing is undone, not the sort";
}

// A column is 6 pixels wide, and MarkerLeft counts 15 units to a pixel, so 90 to a column. Column
// 3 puts the marker at x 12, the guide at 14 and MarkerLeft at 180; column 6 gives 30, 32 and 450.
// The steps run in order on one window, each from the column the last one left.
TEST_F(KeysTest, ColumnKeysMoveTheMarkerAsADragLeavesIt) {
    const QKeySequence left(Qt::CTRL | Qt::Key_BracketLeft);
    const QKeySequence right(Qt::CTRL | Qt::Key_BracketRight);
    const QKeySequence toCaret(Qt::CTRL | Qt::Key_M);
    struct Step {
        const char* name;
        QKeySequence key;
        QString column;
    } steps[] = {
        {"no column left of the first", left, "1"},
        {"one right", right, "2"},
        {"and one more", right, "3"},
        {"one left", left, "2"},
        {"to the caret's column: after 'abcde' it is 6", toCaret, "6"},
    };
    // Leaves the caret behind five characters, which is what the last step turns into column 6.
    Type("abcde");
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        Press(s.key);
        EXPECT_EQ(Probe().Label2()->Caption(), s.column);
        const int column = s.column.toInt();
        EXPECT_EQ(Probe().Picture2()->x(), (column - 1) * 6) << "the marker over the column";
        EXPECT_EQ(Probe().Picture3()->x(), (column - 1) * 6 + 2) << "the guide under its tip";
        EXPECT_EQ(Probe().MarkerLeft(), (column - 1) * 90);
        EXPECT_TRUE(Probe().Text1()->Widget()->hasFocus());
    }
    EXPECT_EQ(Probe().Text1()->Text(), "abcde") << "the keys type nothing";
}

TEST_F(KeysTest, AfterAFileDialogTheKeysGoToTheWindowAgain) {
    // A stand-in for the dialog takes the keyboard while it is up, as a dialog does.
    DialogAnswers answers;
    answers.openFile = [](QWidget*, const QString&, const QString&) {
        QWidget dialog;
        dialog.show();
        dialog.activateWindow();
        // Waits until the other window really is active; otherwise the main window might never
        // lose the keyboard and the test would show nothing.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog));
        return QString();
    };
    // Takes over from the fixture's answers for this test. As a local it ends before TearDown
    // releases the fixture's own.
    const ReplacedDialogs replaced(answers);
    Probe().Text1()->SetText(QStringLiteral("b\r\na"));
    Press(QKeySequence::Open);
    // Press sends to the focused control, and there is none until the main window is active again.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    Press(QKeySequence(Qt::Key_F5));
    EXPECT_EQ(Probe().Text1()->Text(), "a\r\nb") << "the sort key reaches the window";
}

TEST_F(KeysTest, TheColumnLabelShowsAColumnOfFourDigitsWhole) {
    QLabel* label = Probe().Label2();
    // Both places are recorded before the column changes, as the label may widen only into the gap
    // between them: it starts at x 56, is 25 pixels wide by design, and the search box begins at
    // 88.
    const QRect design = label->geometry();
    const QRect search = Probe().Combo1()->Widget()->geometry();
    Probe().Text1()->SetText(QString(1300, u'a'));
    // The caret behind 1233 characters stands in column 1234.
    Probe().Text1()->SetSelStart(1233);
    Press(QKeySequence(Qt::CTRL | Qt::Key_M));
    ASSERT_EQ(label->text(), "1234");
    EXPECT_GE(label->width(), label->fontMetrics().horizontalAdvance(QStringLiteral("1234")));
    EXPECT_EQ(label->pos(), design.topLeft()) << "in its place";
    EXPECT_EQ(label->height(), design.height());
    EXPECT_LE(label->geometry().right(), search.left()) << "clear of the search box";
    EXPECT_EQ(Probe().Combo1()->Widget()->geometry(), search) << "which stays where it was";
    Probe().Text1()->SetSelStart(0);
    Press(QKeySequence(Qt::CTRL | Qt::Key_M));
    EXPECT_EQ(label->geometry(), design) << "column 1 in the design width";
}

TEST_F(KeysTest, ShiftTabFromTheTextGivesTheMarkerTheFocusAndArrowsMoveIt) {
    Probe().Text1()->SetFocus();
    QTest::keyClick(Probe().Text1()->Widget(), Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_TRUE(Probe().Picture2()->hasFocus());
    // From column 1, two steps right and one left end in column 2, whose marker lies at (2 - 1) *
    // 6 = 6 pixels.
    QTest::keyClick(Probe().Picture2(), Qt::Key_Right);
    QTest::keyClick(Probe().Picture2(), Qt::Key_Right);
    QTest::keyClick(Probe().Picture2(), Qt::Key_Left);
    EXPECT_EQ(Probe().Label2()->Caption(), "2");
    EXPECT_EQ(Probe().Picture2()->x(), 6);
    QTest::keyClick(Probe().Picture2(), Qt::Key_Tab);
    EXPECT_TRUE(Probe().Text1()->Widget()->hasFocus()) << "Tab goes on to the text";
}

// The marker can have the focus through the keyboard, but a mouse click on it must not take it
// from the text.
TEST_F(KeysTest, AClickOnTheMarkerLeavesTheFocusWhereItWas) {
    Probe().Text1()->SetFocus();
    QTest::mouseClick(Probe().Picture2(), Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_TRUE(Probe().Text1()->Widget()->hasFocus());
}

// The second column holds "b" in the first line and "a" in the second, so sorting by it swaps the
// lines. By column 1 they would already be in order, and the test could not tell that the key had
// moved the column.
TEST_F(KeysTest, TheSortUsesTheColumnChosenFromTheKeyboard) {
    Probe().Text1()->SetText(QStringLiteral("ab\r\nba"));
    Press(QKeySequence(Qt::CTRL | Qt::Key_BracketRight));
    Press(QKeySequence(Qt::Key_F5));
    EXPECT_EQ(Probe().Text1()->Text(), "ba\r\nab");
}

TEST_F(KeysTest, TooltipsNameTheKeysAndEveryControlHasAnAccessibleName) {
    // The key text comes from the platform, as the binding and its spelling differ between
    // desktops.
    EXPECT_EQ(Button(OpenButton).toolTip(),
              "開く (" + QKeySequence(QKeySequence::Open).toString(QKeySequence::NativeText) + ")");
    EXPECT_EQ(Button(SortAscendingButton).toolTip(), "昇順ソート (F5)");
    EXPECT_EQ(Button(PreviousButton).toolTip(), "前 (Alt+Left)");
    for (int i = 0; i < ButtonCount; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(Button(i).toolTip().startsWith(Button(i).accessibleName() + " ("));
    }
    const QList<QWidget*> controls = {
        Probe().Label1(),           Probe().Label2(),           Probe().Label3(),
        Probe().Combo1()->Widget(), Probe().Combo2()->Widget(), Probe().Text1()->Widget(),
        Probe().Picture1(),         Probe().Picture2(),         Probe().Picture3(),
    };
    for (QWidget* control : controls) {
        SCOPED_TRACE(control->metaObject()->className());
        // Qt may have no accessible interface for a widget, so this is asserted before it is used.
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(control);
        ASSERT_NE(accessible, nullptr);
        EXPECT_FALSE(accessible->text(QAccessible::Name).isEmpty());
    }
    EXPECT_EQ(QAccessible::queryAccessibleInterface(Probe().Label1())->text(QAccessible::Name),
              "対象先頭：");
    for (forms::ComboBox* combo : {Probe().Combo1(), Probe().Combo2()}) {
        EXPECT_EQ(QAccessible::queryAccessibleInterface(InnerBox(*combo))->parent()->object(),
                  window.get())
            << "the Qt combo box, which takes the focus and carries the name, is the window's own";
    }
}

// The popup menu keys, where the program's end is recorded and the menu form cleared away.
using PopupMenuKeysTest = ExitTest;

// Returns whether the key opened the popup of the open frmMenu. The result stays false when no
// popup appears and also when a different one does, such as a text box's edit menu. Whatever popup
// is found gets closed, so the next call starts with none open.
bool KeyOpensPopup(QWidget* to, QKeySequence keys) {
    bool opened = false;
    const QKeyCombination key = keys[0];
    WhileOpen([] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); },
              [&] { QTest::keyClick(to, key.key(), key.keyboardModifiers()); },
              [&](QWidget& popup) {
                  auto* menu = qobject_cast<frmMenu*>(forms::FindOpenForm("frmMenu"));
                  opened = menu && &popup == menu->mpop;
                  popup.close();
              });
    return opened;
}

TEST_F(PopupMenuKeysTest, MenuKeyAndShiftF10OpenThePopupAwayFromTheEditingControls) {
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    const QKeySequence menuKey(Qt::Key_Menu), shiftF10(Qt::SHIFT | Qt::Key_F10);
    // The controls are tried in turn: first those that edit text, where both keys must leave the
    // program's popup shut, then the marker and the bare window, where both must open it.
    Probe().Text1()->SetFocus();
    EXPECT_FALSE(KeyOpensPopup(Probe().Text1()->Widget(), menuKey))
        << "the text box keeps its edit menu";
    EXPECT_FALSE(KeyOpensPopup(Probe().Text1()->Widget(), shiftF10));
    Probe().Combo1()->Widget()->setFocus();
    EXPECT_FALSE(KeyOpensPopup(QApplication::focusWidget(), shiftF10));
    Probe().Picture2()->setFocus(Qt::TabFocusReason);
    EXPECT_TRUE(KeyOpensPopup(Probe().Picture2(), menuKey)) << "on the marker";
    EXPECT_TRUE(KeyOpensPopup(Probe().Picture2(), shiftF10));
    // With no focused control there is no focusWidget() to send to, so the key goes to the window
    // itself.
    Probe().Picture2()->clearFocus();
    EXPECT_TRUE(KeyOpensPopup(window, menuKey)) << "with the focus nowhere";
    EXPECT_TRUE(KeyOpensPopup(window, shiftF10));
    // Opening and closing the popup must not trigger an entry that ends the program.
    EXPECT_EQ(ended, 0);
}

}  // namespace
}  // namespace tavisk
