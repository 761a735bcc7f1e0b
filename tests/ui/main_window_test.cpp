// SPDX-License-Identifier: MIT
// FrmMain itself: its controls at their design places, the layout rule and the shutdown.
#include <QPointer>
#include <QTimer>

#include "tests/ui/frm_main_fixture.h"
#include "ui/forms/fonts.h"
#include "ui/forms/forms_registry.h"

namespace tavisk {
namespace {

using MainWindowTest = FrmMainTest;

// Checks a newly shown FrmMain against fixed pixel values, then resizes it and closes it. The
// layout rule is that Text1 and the ruler take the client width, and Text1 takes the height below
// its top at 64 as long as some is left. Closing must end the program through the replaced
// handler, remove the form from the open forms and delete it. That last test gives up the
// fixture's ownership of the window first.
TEST_F(MainWindowTest, OpensWithItsCaptionAndClientArea) {
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Tavisk"));
    EXPECT_EQ(window->size(), QSize(428, 211));
    EXPECT_EQ(window->minimumSize(), QSize(0, 0)) << "resizable, no minimum of its own";
    EXPECT_EQ(window->maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
    EXPECT_EQ(forms::FindOpenForm(QStringLiteral("FrmMain")), window.get());
    EXPECT_EQ(window->focusWidget(), Probe().Text1()->Widget());
}

TEST_F(MainWindowTest, PlacesItsControlsAtTheirDesignPlaces) {
    struct Case {
        const char* name;
        QWidget* control;
        QRect pixels;
    };
    // Text1's height follows from the client area: 211 - 64 = 147.
    const Case cases[] = {
        {"Label3", Probe().Label3(), {360, 0, 65, 17}},
        {"Label1", Probe().Label1(), {0, 24, 57, 17}},
        {"Label2", Probe().Label2(), {56, 24, 25, 17}},
        {"Combo1", Probe().Combo1()->Widget(), {88, 24, 201, 20}},
        {"Combo2", Probe().Combo2()->Widget(), {296, 24, 73, 20}},
        {"Picture1, as wide as Text1", Probe().Picture1(), {0, 56, 428, 9}},
        {"Text1 fills the client area below its top", Probe().Text1()->Widget(), {0, 64, 428, 147}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.control->geometry(), c.pixels);
    }
    EXPECT_EQ(Probe().Picture2()->size(), QSize(6, 6));
    EXPECT_EQ(Probe().Picture3()->width(), 1);
    // The guide is 18 pixels shorter than Text1, here 129.
    EXPECT_EQ(Probe().Picture3()->height(), 147 - 18);
    // Qt paints later siblings over earlier ones, so the guide must come after Text1 among the
    // children or the text would hide it.
    EXPECT_GT(window->children().indexOf(Probe().Picture3()),
              window->children().indexOf(Probe().Text1()->Widget()))
        << "the guide lies above the text";
}

TEST_F(MainWindowTest, GivesTheTextControlsTheFixedPitchFont) {
    const QFont fixed = forms::FixedPitchFont();
    EXPECT_EQ(Probe().Text1()->Widget()->font(), fixed);
    EXPECT_EQ(Probe().Combo1()->Widget()->font(), fixed);
    EXPECT_EQ(Probe().Label3()->font(), fixed);
    // Combo2 is the exception and keeps a different font.
    EXPECT_NE(Probe().Combo2()->Widget()->font(), fixed);
}

TEST_F(MainWindowTest, TheDesignCaptionsNeverShow) {
    // Only the design value is ruled out, as this test does not fix what the label shows instead.
    EXPECT_NE(Probe().Label3()->Caption(), QStringLiteral("0000:0000"));
    EXPECT_EQ(Probe().Combo1()->Text(), QString());
    EXPECT_EQ(Probe().Combo2()->Text(), QStringLiteral("含む"));
    EXPECT_EQ(Probe().Label1()->Caption(), QStringLiteral("対象先頭："));
    EXPECT_EQ(Probe().Label2()->Caption(), QStringLiteral("1"));
}

TEST_F(MainWindowTest, TheLayoutFollowsTheWindowsSize) {
    // Text1 and the ruler take the client area's width whatever frame is drawn around it: the
    // shown offscreen window has a frame of its own, 2 pixels a side.
    ASSERT_NE(window->frameGeometry().size(), window->size());
    struct Case {
        const char* name;
        QSize client;
        QSize text;  // Text1's size afterwards
    };
    // The cases run in order on one window. At 241 pixels Text1 gets 241 - 64 = 177. The next two
    // sizes leave no room below 64, so the width follows but the 177 stays, until 211 gives 147
    // again.
    const Case cases[] = {
        {"wider by 50 pixels", {478, 211}, {478, 147}},
        {"taller by 30 pixels", {478, 241}, {478, 177}},
        {"no taller than Text1's top: the height stays", {300, 64}, {300, 177}},
        {"far too small: the height stays", {100, 10}, {100, 177}},
        {"back to the start", {428, 211}, {428, 147}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        window->resize(c.client);
        EXPECT_EQ(Probe().Text1()->Widget()->size(), c.text);
        EXPECT_EQ(Probe().Text1()->Widget()->pos(), QPoint(0, 64));
        EXPECT_EQ(Probe().Picture1()->geometry(), QRect(0, 56, c.text.width(), 9));
        // The guide's height follows Text1 and is held at 0 when Text1 is shorter than 18 pixels.
        EXPECT_EQ(Probe().Picture3()->height(), std::max(0, c.text.height() - 18));
    }
}

TEST_F(MainWindowTest, TicksEvery50Milliseconds) {
    EXPECT_EQ(Probe().Timer1()->interval(), 50);
    EXPECT_TRUE(Probe().Timer1()->isActive());
}

TEST_F(MainWindowTest, ClosingEndsTheProgramWithoutAsking) {
    // Gives the program something it could ask about saving.
    Probe().Text1()->SetText(QStringLiteral("unsaved"));
    // Without the release, TearDown would delete the form a second time. The QPointer turns null
    // when the form goes, which the last check relies on.
    QPointer<FrmMain> closing = window.release();  // closing deletes the form
    closing->close();
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(forms::FindOpenForm(QStringLiteral("FrmMain")), nullptr);
    // No event loop runs here to carry out a deferred deletion, so the pending one is delivered by
    // hand. The form has already left the open forms by then.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(closing.isNull());
}

}  // namespace
}  // namespace tavisk
