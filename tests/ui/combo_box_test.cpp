#include "ui/forms/combo_box.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

namespace tavisk::forms {
namespace {

TEST(ComboBox, ListIndexFollowsPicksAndTyping) {
    ComboBox combo;
    for (const char* item : {"one", "two", "three"}) combo.AddItem(QString::fromUtf8(item));
    QSignalSpy clicks(&combo, &ComboBox::Click);
    EXPECT_EQ(combo.ListIndex(), -1);
    combo.SetListIndex(0);
    EXPECT_EQ(combo.Text(), QStringLiteral("one"));
    EXPECT_EQ(clicks.count(), 0) << "the program's choice is no click";
    QTest::keyClick(combo.lineEdit(), Qt::Key_Down);
    EXPECT_EQ(combo.ListIndex(), 1);
    EXPECT_EQ(combo.Text(), QStringLiteral("two"));
    EXPECT_EQ(clicks.count(), 1);
    QTest::keyClicks(combo.lineEdit(), QStringLiteral("x"));
    EXPECT_EQ(combo.ListIndex(), -1);
    EXPECT_EQ(combo.Text(), QStringLiteral("twox"));
}

TEST(ComboBox, ChangingTheListLeavesTheTextField) {
    ComboBox combo;
    QTest::keyClicks(combo.lineEdit(), QStringLiteral("typed"));
    combo.AddItem(QStringLiteral("first"), 0);
    EXPECT_EQ(combo.Text(), QStringLiteral("typed")) << "the first entry of an empty list";
    combo.AddItem(QStringLiteral("second"), 0);
    combo.SetListIndex(1);
    combo.SetText(QStringLiteral("typed"));
    combo.RemoveItem(1);
    EXPECT_EQ(combo.Text(), QStringLiteral("typed")) << "removing the selected entry";
    EXPECT_EQ(combo.ListIndex(), -1);
    combo.Clear();
    EXPECT_EQ(combo.ListCount(), 0);
    EXPECT_EQ(combo.Text(), QString());
}

}  // namespace
}  // namespace tavisk::forms
