// SPDX-License-Identifier: MIT
#include "ui/forms/picture_box.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

namespace tavisk::forms {
namespace {

QColor PixelOf(const PictureBox& box, int x, int y) {
    return box.Picture().toImage().pixelColor(x, y);
}

TEST(PictureBox, KeepsWhatIsDrawnThroughRepaintsAndResizes) {
    PictureBox box;
    box.resize(40, 20);
    box.show();
    box.FillRect(0, 0, 150, 150, Qt::blue);  // twips: 10 x 10 pixels
    box.Line(0, 240, 585, 240, Qt::black);   // along pixel row 16
    box.repaint();
    box.resize(80, 30);
    EXPECT_EQ(PixelOf(box, 5, 5), QColor(Qt::blue));
    EXPECT_EQ(PixelOf(box, 30, 16), QColor(Qt::black));
    EXPECT_EQ(PixelOf(box, 60, 25), box.BackColor()) << "the new part shows the back colour";
}

TEST(PictureBox, DrawsInsideItsSunkenBorderAndReportsThePointerFromThere) {
    PictureBox box;
    box.SetSunkenBorder(true);
    box.resize(30, 30);
    box.FillRect(0, 0, 15, 15, Qt::red);
    EXPECT_EQ(box.grab().toImage().pixelColor(2, 2), QColor(Qt::red)) << "the origin is 2 px in";
    EXPECT_NE(box.grab().toImage().pixelColor(1, 1), QColor(Qt::red));
    QSignalSpy down(&box, &PictureBox::MouseDown);
    QTest::mousePress(&box, Qt::RightButton, Qt::ShiftModifier, QPoint(12, 7));
    ASSERT_EQ(down.count(), 1);
    EXPECT_EQ(down[0][0].toInt(), RightButton);
    EXPECT_EQ(down[0][1].toInt(), ShiftKey);
    EXPECT_EQ(down[0][2].toFloat(), 150.0f);
    EXPECT_EQ(down[0][3].toFloat(), 75.0f);
    QTest::mouseRelease(&box, Qt::RightButton, Qt::ShiftModifier, QPoint(12, 7));
}

TEST(PictureBox, SizesItselfToItsPicture) {
    PictureBox box;
    box.SetAutoSize(true);
    QPixmap picture(20, 20);
    picture.fill(Qt::green);
    box.SetPicture(picture);
    EXPECT_EQ(box.size(), QSize(20, 20));
}

}  // namespace
}  // namespace tavisk::forms
