// SPDX-License-Identifier: MIT
#include "ui/forms/combo_box.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <functional>

#include "testing/combo_field.h"

namespace tavisk::forms {
namespace {

// Tells apart what counts as a pick in a ComboBox, which moves ListIndex and emits Click, from
// what merely changes the text. A ListIndex of -1 means that no entry is chosen, and typing brings
// it there. The first tests send keys straight to the inner field; those with a window send them
// to the widget in focus, since leaving the field is part of what they check.
TEST(ComboBox, ListIndexFollowsPicksAndTyping) {
    ComboBox combo;
    for (const char* item : {"one", "two", "three"}) combo.AddItem(QString::fromUtf8(item));
    QSignalSpy clicks(&combo, &ComboBox::Click);
    EXPECT_EQ(combo.ListIndex(), -1);
    combo.SetListIndex(0);
    EXPECT_EQ(combo.Text(), QStringLiteral("one"));
    EXPECT_EQ(clicks.count(), 0) << "the program's choice is no click";
    QTest::keyClick(Field(combo), Qt::Key_Down);
    EXPECT_EQ(combo.ListIndex(), 1);
    EXPECT_EQ(combo.Text(), QStringLiteral("two"));
    EXPECT_EQ(clicks.count(), 1);
    QTest::keyClicks(Field(combo), QStringLiteral("x"));
    EXPECT_EQ(combo.ListIndex(), -1);
    EXPECT_EQ(combo.Text(), QStringLiteral("twox"));
}

TEST(ComboBox, ChangingTheListLeavesTheTextField) {
    ComboBox combo;
    QTest::keyClicks(Field(combo), QStringLiteral("typed"));
    combo.AddItem(QStringLiteral("first"), 0);
    EXPECT_EQ(combo.Text(), QStringLiteral("typed")) << "the first entry of an empty list";
    // Inserting at 0 moves "first" to index 1, so that is the entry chosen and then removed. The
    // text is changed in between, to show that the removal does not touch it.
    combo.AddItem(QStringLiteral("second"), 0);
    combo.SetListIndex(1);
    combo.SetText(QStringLiteral("typed"));
    combo.RemoveItem(1);
    EXPECT_EQ(combo.Text(), QStringLiteral("typed")) << "removing the selected entry";
    EXPECT_EQ(combo.ListIndex(), -1);
    // Clear empties the field along with the list, unlike RemoveItem.
    combo.Clear();
    EXPECT_EQ(combo.ListCount(), 0);
    EXPECT_EQ(combo.Text(), QString());
}

// A shown, active window with the box and another field to move the focus to.
class ComboBoxInWindowTest : public testing::Test {
protected:
    void SetUp() override {
        auto* layout = new QVBoxLayout(&window_);
        combo = new ComboBox(&window_);
        elsewhere_ = new QLineEdit(&window_);
        layout->addWidget(combo->Widget());
        layout->addWidget(elsewhere_);
        for (const char* item : {"banana", "apple", "cherry"})
            combo->AddItem(QString::fromUtf8(item));
        window_.show();
        QApplication::setActiveWindow(&window_);
        // The key helpers need a focus widget, which takes an active window; a failed ASSERT in
        // SetUp keeps the test body from running.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window_));
        combo->Widget()->setFocus();
        ASSERT_TRUE(QTest::qWaitFor([this] { return Field(*combo)->hasFocus(); }));
    }

    // Keys as the keyboard sends them: to the widget that has the focus.
    static void Keys(const QString& text) { QTest::keyClicks(QApplication::focusWidget(), text); }
    static void Key(Qt::Key key) { QTest::keyClick(QApplication::focusWidget(), key); }

    void ClickElsewhere() { QTest::mouseClick(elsewhere_, Qt::LeftButton); }

    ComboBox* combo = nullptr;

private:
    QWidget window_;
    QLineEdit* elsewhere_ = nullptr;
};

TEST_F(ComboBoxInWindowTest, FinishingTheEditPicksNothing) {
    struct Case {
        const char* name;
        const char* typed;
        std::function<void()> finish;
    };
    const auto clickElsewhere = [this] { ClickElsewhere(); };
    const auto enter = [] { Key(Qt::Key_Return); };
    // APPLE differs from the entry apple in case alone: a field matched against the list when the
    // edit ends could come back as apple.
    const Case cases[] = {
        {"an entry typed, then the focus leaves", "apple", clickElsewhere},
        {"an entry typed, then Enter", "apple", enter},
        {"an entry in other letters typed, then the focus leaves", "APPLE", clickElsewhere},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Choosing banana gives the -1 expected below something to change from. The spy is made
        // after this call, so it counts from 0 for each row.
        combo->SetListIndex(0);
        // A row that clicked elsewhere left the focus there, so it has to come back before keys
        // are sent.
        combo->Widget()->setFocus();
        ASSERT_TRUE(QTest::qWaitFor([this] { return Field(*combo)->hasFocus(); }));
        // The first key replaces the selected text; otherwise banana would stay beside the typed
        // word.
        Field(*combo)->selectAll();
        QSignalSpy clicks(combo, &ComboBox::Click);
        Keys(QString::fromUtf8(c.typed));
        c.finish();
        EXPECT_EQ(clicks.count(), 0);
        EXPECT_EQ(combo->ListIndex(), -1);
        EXPECT_EQ(combo->Text(), QString::fromUtf8(c.typed)) << "the field keeps what was typed";
    }
}

TEST_F(ComboBoxInWindowTest, ThePointerTheArrowKeysAndTheWheelPick) {
    QSignalSpy clicks(combo, &ComboBox::Click);
    Key(Qt::Key_Down);
    EXPECT_EQ(clicks.count(), 1);
    EXPECT_EQ(combo->ListIndex(), 1);

    auto* box = InnerBox(*combo);
    const QPoint centre = box->rect().center();
    // An angle delta of -120 is one wheel notch towards the user and moves the choice from 1 to 2.
    QWheelEvent wheel(centre, box->mapToGlobal(centre), {}, {0, -120}, Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(box, &wheel);
    EXPECT_EQ(clicks.count(), 2);
    EXPECT_EQ(combo->ListIndex(), 2);
    EXPECT_EQ(combo->Text(), QStringLiteral("cherry"));

    box->showPopup();
    QAbstractItemView* list = box->view();
    // visualRect answers in viewport coordinates, so the click goes to the viewport and not to the
    // view.
    const QPoint first = list->visualRect(list->model()->index(0, 0)).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, first);
    EXPECT_EQ(clicks.count(), 3);
    EXPECT_EQ(combo->ListIndex(), 0);
    EXPECT_EQ(combo->Text(), QStringLiteral("banana"));
}

}  // namespace
}  // namespace tavisk::forms
