// SPDX-License-Identifier: MIT
// Pressing, tracking and releasing the toolbar's picture buttons.
#include <QLineEdit>

#include "tests/ui/frm_main_fixture.h"

namespace tavisk {
namespace {

using ToolbarTest = FrmMainTest;

// The tests send synthetic mouse events to the toolbar's buttons and read the outcome through the
// probe: the pressed flag, the armed value, the picture shown and the text in Text1. Ascending
// sort mostly serves as the command, because "b\r\na" turning into "a\r\nb" shows that it ran. A
// press sets both the flag and the armed value, moves change only the armed value and the picture,
// and the release clears the flag and runs the command if the button is still armed. Some tests go
// through the window's handle instead of the widget, so that Qt itself chooses the receiver.
TEST_F(ToolbarTest, TheLastMoveBeforeTheReleaseDecides) {
    struct Case {
        const char* name;
        std::vector<QPoint> moves;  // pixels, relative to the button (20 x 20)
        bool runs;
    };
    // Both limits are inclusive, so 0 to 20 counts as inside on each axis although a button 20
    // pixels wide covers only the pixels 0 to 19. Hence x = 20 still runs the command while x = 21
    // and x = -1 do not.
    const Case cases[] = {
        {"no move", {}, true},
        {"a move inside", {{5, 5}}, true},
        {"x = W still counts as inside", {{20, 10}}, true},
        {"y = H still counts as inside", {{10, 20}}, true},
        {"the corner x = W, y = H", {{20, 20}}, true},
        {"one pixel right of x = W is outside", {{21, 10}}, false},
        {"one pixel below y = H is outside", {{10, 21}}, false},
        {"x below 0 is outside", {{-1, 10}}, false},
        {"y below 0 is outside", {{10, -1}}, false},
        {"far outside the window", {{-400, 900}}, false},
        {"off and back on", {{40, 10}, {10, 10}}, true},
        {"on and off", {{10, 10}, {40, 10}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Put back for each case, since a case that ran the command leaves the text sorted and the
        // next one could not show a change.
        Probe().Text1()->SetText(QStringLiteral("b\r\na"));
        QTest::mousePress(&Button(SortAscendingButton), Qt::LeftButton, {}, QPoint(10, 10));
        for (QPoint move : c.moves) QTest::mouseMove(&Button(SortAscendingButton), move);
        // The release comes at the last point reached, or at the press point without moves, so it
        // adds no change of position of its own.
        const QPoint last = c.moves.empty() ? QPoint(10, 10) : c.moves.back();
        QTest::mouseRelease(&Button(SortAscendingButton), Qt::LeftButton, {}, last);
        EXPECT_EQ(Probe().Text1()->Text(),
                  c.runs ? QStringLiteral("a\r\nb") : QStringLiteral("b\r\na"));
        // The normal picture and the cleared state are expected for both outcomes, whether or not
        // the command ran.
        EXPECT_TRUE(
            Shows(Button(SortAscendingButton), Probe().PicButton_off()[SortAscendingButton]));
        EXPECT_FALSE(Probe().ButtonPressed(SortAscendingButton));
        EXPECT_EQ(Probe().ButtonArmed(SortAscendingButton), 0);
    }
}

TEST_F(ToolbarTest, PressStatesFollowThePointer) {
    struct Step {
        const char* name;
        QPoint move;
        bool pressed;
        // Compared as a number, 1 for armed and 0 for disarmed, separately from the pressed flag,
        // which stays true while the pointer is outside.
        float armed;
        bool pressedPicture;
    };
    forms::PictureBox& button = Button(SortAscendingButton);
    QTest::mousePress(&button, Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_TRUE(Probe().ButtonPressed(SortAscendingButton));
    EXPECT_EQ(Probe().ButtonArmed(SortAscendingButton), 1);
    EXPECT_TRUE(Shows(button, Probe().PicButton_on()[SortAscendingButton]));
    // The order matters: each step starts in the state the one before left, and the press at (3,
    // 3) arms the button for the first. The move to (25, 4) passes x = 20, so the armed value
    // drops to 0 and the normal picture returns, yet the button remains pressed. That is what lets
    // (19, 19) arm it again.
    const Step steps[] = {
        {"armed, move inside: armed", {4, 4}, true, 1, true},
        {"armed, move outside: disarmed", {25, 4}, true, 0, false},
        {"disarmed, move outside: disarmed", {30, 4}, true, 0, false},
        {"disarmed, move inside: armed", {19, 19}, true, 1, true},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        QTest::mouseMove(&button, s.move);
        EXPECT_EQ(Probe().ButtonPressed(SortAscendingButton), s.pressed);
        EXPECT_EQ(Probe().ButtonArmed(SortAscendingButton), s.armed);
        EXPECT_TRUE(Shows(button, s.pressedPicture ? Probe().PicButton_on()[SortAscendingButton]
                                                   : Probe().PicButton_off()[SortAscendingButton]));
    }
    QTest::mouseRelease(&button, Qt::LeftButton, {}, QPoint(19, 19));
    EXPECT_FALSE(Probe().ButtonPressed(SortAscendingButton));
}

TEST_F(ToolbarTest, ThePressedButtonHoldsThePointerUntilTheRelease) {
    // Through the window, as the window system delivers them: the moves over the text box
    // and the release there still go to the pressed button.
    QWindow* handle = window->windowHandle();
    // Both points are used as window coordinates, but geometry() is relative to the parent widget.
    // The two agree only while the parent's origin is also the window's origin.
    const QPoint onButton = Button(SortAscendingButton).geometry().center();
    const QPoint overText = Probe().Text1()->Widget()->geometry().center();
    Probe().Text1()->SetText(QStringLiteral("b\r\na"));
    QTest::mousePress(handle, Qt::LeftButton, {}, onButton);
    QTest::mouseMove(handle, overText);
    // The press set this to 1. Had the text box received the move, the value would still be 1.
    EXPECT_EQ(Probe().ButtonArmed(SortAscendingButton), 0) << "the move went to the button";
    QTest::mouseRelease(handle, Qt::LeftButton, {}, overText);
    EXPECT_FALSE(Probe().ButtonPressed(SortAscendingButton)) << "the release went to the button";
    // The button was disarmed at the release, so the text is unsorted. The second half relies on
    // this and does not set the text again.
    EXPECT_EQ(Probe().Text1()->Text(), QStringLiteral("b\r\na"));

    QTest::mousePress(handle, Qt::LeftButton, {}, onButton);
    QTest::mouseMove(handle, overText);
    // Coming back arms the button again, so this release runs the sort that the first one did not.
    QTest::mouseMove(handle, onButton);
    QTest::mouseRelease(handle, Qt::LeftButton, {}, onButton);
    EXPECT_EQ(Probe().Text1()->Text(), QStringLiteral("a\r\nb"));
}

TEST_F(ToolbarTest, EveryMouseButtonRunsTheCommand) {
    for (Qt::MouseButton mouseButton : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton}) {
        SCOPED_TRACE(mouseButton);
        // Reset for each mouse button, as the previous round has sorted the text.
        Probe().Text1()->SetText(QStringLiteral("b\r\na"));
        Click(SortAscendingButton, mouseButton);
        EXPECT_EQ(Probe().Text1()->Text(), QStringLiteral("a\r\nb"));
    }
}

TEST_F(ToolbarTest, ADoubleClickRunsTheCommandOnce) {
    // As the window system delivers it: press, release, and a second press that the platform
    // reports as a double click, then its release. The second press arms nothing.
    Probe().Text1()->SetText(QStringLiteral("b\r\na"));
    // Mapped to the window because the events go to its handle, not to the button.
    const QPoint centre = Button(SortAscendingButton).mapTo(window.get(), QPoint(10, 10));
    QTest::mouseDClick(window->windowHandle(), Qt::LeftButton, {}, centre);
    EXPECT_EQ(Probe().Text1()->Text(), QStringLiteral("a\r\nb"));
    EXPECT_FALSE(Probe().ButtonPressed(SortAscendingButton));
    EXPECT_TRUE(Shows(Button(SortAscendingButton), Probe().PicButton_off()[SortAscendingButton]));
    // Sorting sorted text gives the same text, so the check for "a\r\nb" cannot tell one run from
    // two. A single step back has to reach the unsorted text.
    Click(PreviousButton);
    EXPECT_EQ(Probe().Text1()->Text(), QStringLiteral("b\r\na")) << "the text before the command";
}

TEST_F(ToolbarTest, MovingOverAButtonWithoutAPressChangesNothing) {
    // Built by hand so that it states explicitly that no mouse button is held. The point (10, 10)
    // lies inside the button, so only the missing press can keep it from arming.
    QMouseEvent move(QEvent::MouseMove, QPointF(10, 10), QPointF(10, 10), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&Button(SortAscendingButton), &move);
    EXPECT_FALSE(Probe().ButtonPressed(SortAscendingButton));
    EXPECT_EQ(Probe().ButtonArmed(SortAscendingButton), 0);
    EXPECT_TRUE(Shows(Button(SortAscendingButton), Probe().PicButton_off()[SortAscendingButton]));
}

TEST_F(ToolbarTest, ADisabledButtonGetsNoEvents) {
    for (int index : {SaveButton, PreviousButton, NextButton}) {
        SCOPED_TRACE(index);
        for (Qt::MouseButton mouseButton : {Qt::LeftButton, Qt::MiddleButton}) {
            QTest::mousePress(&Button(index), mouseButton, {}, QPoint(10, 10));
            QTest::mouseMove(&Button(index), QPoint(11, 11));
            // Checked before the release as well, because a release clears the flag and would hide
            // a press that had got through.
            EXPECT_FALSE(Probe().ButtonPressed(index));
            QTest::mouseRelease(&Button(index), mouseButton, {}, QPoint(10, 10));
            EXPECT_FALSE(Probe().ButtonPressed(index));
            EXPECT_EQ(Probe().ButtonArmed(index), 0);
            EXPECT_TRUE(Shows(Button(index), Probe().PicButton_en()[index]));
        }
    }
    EXPECT_FALSE(Enabled(PreviousButton))
        << "no command ran: ShowPrevious would have changed the buttons";
    EXPECT_FALSE(Enabled(NextButton));
}

TEST_F(ToolbarTest, TheFocusGoesToText1AfterEveryRelease) {
    struct Case {
        const char* name;
        int index;
        QPoint releaseAt;
    };
    const Case cases[] = {
        {"a command ran", SortAscendingButton, {10, 10}},
        {"released outside: no command", SortAscendingButton, {50, 50}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The focus is moved away for each case, since the previous case left it on Text1 and the
        // check would then pass without any change of focus.
        Field(*Probe().Combo1())->setFocus();
        QTest::mousePress(&Button(c.index), Qt::LeftButton, {}, QPoint(10, 10));
        QTest::mouseMove(&Button(c.index), c.releaseAt);
        QTest::mouseRelease(&Button(c.index), Qt::LeftButton, {}, c.releaseAt);
        // Asks the window for its own focus child, which does not depend on the window being the
        // active one.
        EXPECT_EQ(window->focusWidget(), Probe().Text1()->Widget());
    }
}

TEST_F(ToolbarTest, StartsWithTheFileAndHistoryButtonsDisabledAndTheRestEnabled) {
    const std::array<const char16_t*, ButtonCount> tooltips = {
        u"開く",       u"保存",       u"上書き保存", u"前",       u"次",
        u"昇順ソート", u"降順ソート", u"対象抽出",   u"対象削除",
    };
    // The steps of 20 are interrupted by gaps after 40 and 100, which gives three groups: 0 to 40,
    // 80 to 100 and 140 to 200. This list and the tooltips are indexed by button, so their order
    // must match the button constants.
    const std::array<int, ButtonCount> lefts = {0, 20, 40, 80, 100, 140, 160, 180, 200};
    for (int i = 0; i < ButtonCount; ++i) {
        SCOPED_TRACE(i);
        // A range test, which holds only while the indices from SaveButton to NextButton are
        // contiguous and contain just the buttons disabled at the start.
        const bool disabled = i >= SaveButton && i <= NextButton;
        EXPECT_EQ(Enabled(i), !disabled);
        EXPECT_TRUE(
            Shows(Button(i), disabled ? Probe().PicButton_en()[i] : Probe().PicButton_off()[i]));
        EXPECT_EQ(Button(i).accessibleName(), QString::fromUtf16(tooltips[i]));
        EXPECT_TRUE(Button(i).toolTip().startsWith(QString::fromUtf16(tooltips[i]) + " ("))
            << "the tooltip names the command, then its key";
        EXPECT_EQ(Button(i).geometry(), QRect(lefts[i], 0, 20, 20));
        // These controls only hold the pictures that the button shows, so they must stay hidden
        // themselves.
        EXPECT_FALSE(Probe().PicButton_off()[i]->isVisible());
        EXPECT_FALSE(Probe().PicButton_on()[i]->isVisible());
        // An entry here may be null, but not for a button that starts disabled, whose picture was
        // compared with it above.
        if (Probe().PicButton_en()[i]) {
            EXPECT_FALSE(Probe().PicButton_en()[i]->isVisible());
        }
    }
}

TEST_F(ToolbarTest, TheThreeImagesOfAButtonDiffer) {
    for (int i = 0; i < ButtonCount; ++i) {
        SCOPED_TRACE(i);
        const QImage normal = Probe().PicButton_off()[i]->Picture().toImage();
        EXPECT_EQ(normal.size(), QSize(20, 20));
        EXPECT_NE(normal, Probe().PicButton_on()[i]->Picture().toImage());
        if (Probe().PicButton_en()[i]) {
            EXPECT_NE(normal, Probe().PicButton_en()[i]->Picture().toImage());
        }
        // Comparing with the earlier buttons only covers each pair once: button 3 is compared with
        // 0, 1 and 2. Two buttons with the same normal picture would fail here.
        for (int j = 0; j < i; ++j)
            EXPECT_NE(normal, Probe().PicButton_off()[j]->Picture().toImage());
    }
}

}  // namespace
}  // namespace tavisk
