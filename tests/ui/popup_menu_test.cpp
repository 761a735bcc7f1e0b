// SPDX-License-Identifier: MIT
// The popup menu: only a right press on the main window's free surface opens it.
#include <QScrollBar>

#include "testing/text_box_parts.h"
#include "tests/ui/exit_fixture.h"

namespace tavisk {
namespace {

using PopupMenuTest = ExitTest;

bool IsMenuFormsPopup(const QMenu& popup) {
    auto* menu = qobject_cast<frmMenu*>(forms::FindOpenForm(QStringLiteral("frmMenu")));
    return menu && &popup == menu->mpop;
}

// Presses the button at a point of a control (or of the window itself), delivered as the
// window system delivers it: to the control under the pointer, and to the window only where
// no control takes it. Says whether the press opened the popup menu mpop; any popup that
// opens (a text field's own context menu) is closed again.
bool PressOpensPopup(QWidget& target, QPoint at, Qt::MouseButton button,
                     QStringList* items = nullptr) {
    QWidget* window = target.window();
    const QPoint inWindow = target.mapTo(window, at);
    bool opened = false;
    PressOpeningPopup(window->windowHandle(), inWindow, button, [&](QMenu& popup) {
        opened = IsMenuFormsPopup(popup);
        if (opened && items)
            for (QAction* item : popup.actions())
                items->append(item->isSeparator() ? QStringLiteral("-") : item->text());
        popup.close();
    });
    return opened;
}

TEST_F(PopupMenuTest, RightPressOnTheFreeSurfaceShowsTheTwoCommands) {
    QStringList items;
    EXPECT_TRUE(PressOpensPopup(*window, FreeSurface, Qt::RightButton, &items));
    EXPECT_EQ(items, (QStringList{QStringLiteral("バージョン情報"), QStringLiteral("-"),
                                  QStringLiteral("終了")}));
    EXPECT_TRUE(PressOpensPopup(*window, QPoint(70, 10), Qt::RightButton))
        << "the gap in the toolbar is free surface too";
    EXPECT_EQ(ended, 0);
}

TEST_F(PopupMenuTest, OtherButtonsOnTheFreeSurfaceDoNothing) {
    EXPECT_FALSE(PressOpensPopup(*window, FreeSurface, Qt::LeftButton));
    EXPECT_FALSE(PressOpensPopup(*window, FreeSurface, Qt::MiddleButton));
    EXPECT_EQ(forms::FindOpenForm(QStringLiteral("frmMenu")), nullptr);
}

TEST_F(PopupMenuTest, RightPressOnAControlGoesToTheControl) {
    struct Case {
        const char* name;
        QWidget* control;
    };
    const Case cases[] = {
        {"an enabled toolbar button", Probe().PicButton()[SortAscendingButton]},
        {"the caret indicator", Probe().Label3()},
        {"a label", Probe().Label1()},
        {"the column label", Probe().Label2()},
        {"the search box", Probe().Combo1()->Widget()},
        {"the match-mode box", Probe().Combo2()->Widget()},
        {"the marker", Probe().Picture2()},
        {"the ruler", Probe().Picture1()},
        {"the text box", Viewport(*Probe().Text1())},
        {"the text box's vertical scroll bar", VerticalScrollBar(*Probe().Text1())},
        {"the text box's horizontal scroll bar", HorizontalScrollBar(*Probe().Text1())},
        {"the guide line", Probe().Picture3()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QPoint centre = c.control->rect().center();
        EXPECT_FALSE(PressOpensPopup(*c.control, centre, Qt::RightButton));
    }
}

TEST_F(PopupMenuTest, RightPressOnADisabledButtonOpensTheMenu) {
    // A disabled control passes the mouse on to its form, whose free surface it then is.
    for (int index : {SaveButton, PreviousButton, NextButton}) {
        SCOPED_TRACE(index);
        ASSERT_FALSE(Probe().PicButton()[index]->isEnabled());
        EXPECT_TRUE(PressOpensPopup(*Probe().PicButton()[index], {10, 10}, Qt::RightButton));
        EXPECT_FALSE(PressOpensPopup(*Probe().PicButton()[index], {10, 10}, Qt::LeftButton));
    }
    Probe().SetButtonEnabled(PreviousButton, true);
    EXPECT_FALSE(PressOpensPopup(*Probe().PicButton()[PreviousButton], {10, 10}, Qt::RightButton))
        << "enabled, it takes the press itself";
    EXPECT_EQ(ended, 0);
}

TEST_F(PopupMenuTest, TheMenuFormIsMadeOnceAndNeverShown) {
    ASSERT_TRUE(PressOpensPopup(*window, FreeSurface, Qt::RightButton));
    auto* menu = qobject_cast<frmMenu*>(forms::FindOpenForm(QStringLiteral("frmMenu")));
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->windowTitle(), QStringLiteral("Form1"));
    EXPECT_FALSE(menu->isVisible());
    ASSERT_TRUE(PressOpensPopup(*window, FreeSurface, Qt::RightButton));
    EXPECT_EQ(forms::FindOpenForm(QStringLiteral("frmMenu")), menu);
    EXPECT_EQ(forms::OpenForms().size(), 2);
    EXPECT_FALSE(menu->isVisible());
}

}  // namespace
}  // namespace tavisk
