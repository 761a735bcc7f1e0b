// SPDX-License-Identifier: MIT
// The window as assistive technology reads it through Qt's accessibility interfaces: a frame of
// named controls with no fillers, push buttons that can be pressed, the marker as a slider
// whose value is the column, and the focus on the search boxes themselves. (Qt tells no
// accessibility events without a platform that asks for them: the events are looked at from
// outside, over AT-SPI.)
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QTest>
#include <functional>

#include "tests/ui/frm_main_fixture.h"
#include "ui/toolbar_button.h"

namespace tavisk {
namespace {

class AccessibilityTest : public FrmMainTest {
protected:
    static QAccessibleInterface* Of(QObject* object) {
        return QAccessible::queryAccessibleInterface(object);
    }
    QAccessibleInterface* WindowInterface() { return Of(window.get()); }
};

void ForEachInterface(QAccessibleInterface* root,
                      const std::function<void(QAccessibleInterface*)>& visit) {
    for (int i = 0; i < root->childCount(); ++i) {
        QAccessibleInterface* child = root->child(i);
        ASSERT_NE(child, nullptr) << "child " << i << " of "
                                  << root->text(QAccessible::Name).toStdString();
        visit(child);
        ForEachInterface(child, visit);
    }
}

TEST_F(AccessibilityTest, TheWindowIsAFrameOfNamedControlsWithNoFillers) {
    QAccessibleInterface* frame = WindowInterface();
    EXPECT_EQ(frame->role(), QAccessible::Window);
    EXPECT_EQ(frame->text(QAccessible::Name), "Tavisk");
    // Nine buttons, three labels, two combo boxes, the marker, the ruler and the guide line,
    // and the text: the hidden holders of the buttons' images are no part of it.
    EXPECT_EQ(frame->childCount(), 9 + 3 + 2 + 3 + 1);
    for (int i = 0; i < frame->childCount(); ++i) {
        QAccessibleInterface* control = frame->child(i);
        SCOPED_TRACE(control->object()->metaObject()->className());
        EXPECT_FALSE(control->text(QAccessible::Name).isEmpty()) << "every control has a name";
        EXPECT_EQ(frame->indexOfChild(control), i);
        EXPECT_EQ(control->parent()->object(), window.get()) << "a child of the frame itself";
    }
    int fillers = 0;
    ForEachInterface(frame, [&](QAccessibleInterface* node) {
        if (node->role() == QAccessible::Client || node->role() == QAccessible::Pane) ++fillers;
    });
    EXPECT_EQ(fillers, 0);
}

TEST_F(AccessibilityTest, ToolbarButtonsArePushButtonsThatCanBePressedWhenEnabled) {
    for (int i = 0; i < ButtonCount; ++i) {
        SCOPED_TRACE(i);
        QAccessibleInterface* button = Of(&Button(i));
        EXPECT_EQ(button->role(), QAccessible::PushButton);
        EXPECT_EQ(button->state().disabled, !Enabled(i));
        ASSERT_NE(button->actionInterface(), nullptr);
        EXPECT_EQ(button->actionInterface()->actionNames().contains(
                      QAccessibleActionInterface::pressAction()),
                  Enabled(i));
    }
    ASSERT_FALSE(Enabled(PreviousButton));
    Probe().Text1()->SetText(QStringLiteral("b\r\na"));
    Of(&Button(PreviousButton))
        ->actionInterface()
        ->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(Probe().Text1()->Text(), "b\r\na") << "a disabled button does nothing";
    Of(&Button(SortAscendingButton))
        ->actionInterface()
        ->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(Probe().Text1()->Text(), "a\r\nb");
    EXPECT_TRUE(Enabled(PreviousButton));
    EXPECT_FALSE(Of(&Button(PreviousButton))->state().disabled) << "and it is told enabled";
}

TEST_F(AccessibilityTest, TheMarkerIsASliderWhoseValueIsTheColumn) {
    QAccessibleInterface* marker = Of(Probe().Picture2());
    EXPECT_EQ(marker->role(), QAccessible::Slider);
    QAccessibleValueInterface* value = marker->valueInterface();
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->currentValue().toInt(), 1);
    EXPECT_EQ(value->minimumValue().toInt(), 1);

    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_BracketRight, Qt::ControlModifier);
    EXPECT_EQ(value->currentValue().toInt(), 2) << "the keys move it";

    value->setCurrentValue(7);
    EXPECT_EQ(Probe().Label2()->Caption(), "7") << "a value set moves the marker to that column";
    value->setCurrentValue(0);
    EXPECT_EQ(Probe().Label2()->Caption(), "1") << "within the columns";
    marker->actionInterface()->doAction(QAccessibleActionInterface::increaseAction());
    EXPECT_EQ(Probe().Label2()->Caption(), "2");
    marker->actionInterface()->doAction(QAccessibleActionInterface::decreaseAction());
    EXPECT_EQ(Probe().Label2()->Caption(), "1");
}

TEST_F(AccessibilityTest, TheFocusOnASearchBoxIsOnTheComboBoxInTheFrame) {
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    for (forms::ComboBox* combo : {Probe().Combo1(), Probe().Combo2()}) {
        SCOPED_TRACE(combo->Widget()->accessibleName().toStdString());
        Probe().Text1()->SetFocus();
        QTest::mouseClick(Field(*combo), Qt::LeftButton);
        // The focus is told for the widget that has it; the combo box names its text field
        // as the part that takes the keys.
        QAccessibleInterface* focused = Of(QApplication::focusWidget());
        ASSERT_NE(focused, nullptr);
        EXPECT_EQ(focused->role(), QAccessible::ComboBox);
        EXPECT_FALSE(focused->text(QAccessible::Name).isEmpty());
        EXPECT_EQ(focused->parent()->object(), window.get()) << "with nothing around it";
    }
}

}  // namespace
}  // namespace tavisk
