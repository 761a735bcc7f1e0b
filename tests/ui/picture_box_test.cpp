// SPDX-License-Identifier: MIT
#include "ui/forms/picture_box.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <algorithm>
#include <vector>

#include "ui/forms/face_palette.h"
#include "ui/forms/form.h"

namespace tavisk::forms {
namespace {

// Checks that a PictureBox keeps its drawing, offsets it by the border, sizes itself to its
// picture and gets a focus frame on its form. Drawing calls and reported positions are in twips,
// 15 to a pixel, while the checks read pixels. This helper reads the kept picture without the
// border; the tests use grab() where the border or the frame matters.
QColor PixelOf(const PictureBox& box, int x, int y) {
    return box.Picture().toImage().pixelColor(x, y);
}

TEST(PictureBox, KeepsWhatIsDrawnThroughRepaintsAndResizes) {
    PictureBox box;
    box.resize(40, 20);
    box.show();
    box.FillRect(0, 0, 150, 150, Qt::blue);  // twips: 10 x 10 pixels
    // 585 / 15 = 39, the last column of the 40-pixel box.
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
    // One pixel in size, so the two checks below place the origin exactly.
    box.FillRect(0, 0, 15, 15, Qt::red);
    EXPECT_EQ(box.grab().toImage().pixelColor(2, 2), QColor(Qt::red)) << "the origin is 2 px in";
    EXPECT_NE(box.grab().toImage().pixelColor(1, 1), QColor(Qt::red));
    QSignalSpy down(&box, &PictureBox::MouseDown);
    // Less the 2-pixel border, (12, 7) is (10, 5) in the drawing, or 150 and 75 twips.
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

// The focus rectangle stands one pixel outside the box, on the form, in dots of the form's
// text colour with its face colour between them, and goes when the focus does.
TEST(PictureBox, WithTheFocusHasADottedRectangleAroundIt) {
    Form form(QStringLiteral("FocusForm"));
    form.setPalette(FacePalette(form.palette()));
    form.resize(60, 40);
    auto* box = new PictureBox(&form);
    box->SetAutoSize(true);
    QPixmap picture(6, 6);
    picture.fill(Qt::red);
    box->SetPicture(picture);
    box->move(20, 10);
    box->setFocusPolicy(Qt::TabFocus);
    auto* other = new QLineEdit(&form);
    // Starts at row 25, clear of the frame's lowest row, 16, so it hides none of the pixels read.
    other->setGeometry(0, 25, 60, 15);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    form.activateWindow();
    // A widget has the focus only while its window is active, so the checks wait for that.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    const QColor text = form.palette().color(QPalette::WindowText);
    const QColor face = form.palette().color(QPalette::Window);
    ASSERT_NE(text, face);
    // The frame's pixels: the row above the box, the row below it and the columns beside it.
    const auto frame = [&] {
        // The box covers 20 to 25 across and 10 to 15 down. The rows take in the corners and the
        // columns leave them out, so the 8 + 8 + 6 + 6 = 28 pixels are each read once.
        const QImage image = form.grab().toImage();
        std::vector<QColor> pixels;
        for (int x = 19; x <= 26; ++x) pixels.push_back(image.pixelColor(x, 9));
        for (int x = 19; x <= 26; ++x) pixels.push_back(image.pixelColor(x, 16));
        for (int y = 10; y <= 15; ++y) pixels.push_back(image.pixelColor(19, y));
        for (int y = 10; y <= 15; ++y) pixels.push_back(image.pixelColor(26, y));
        return pixels;
    };
    other->setFocus();
    for (const QColor& pixel : frame()) EXPECT_EQ(pixel, face) << "no frame without the focus";

    QTest::keyClick(other, Qt::Key_Tab);
    ASSERT_TRUE(box->hasFocus());
    const std::vector<QColor> focused = frame();
    const auto dots = std::count(focused.begin(), focused.end(), text);
    const auto gaps = std::count(focused.begin(), focused.end(), face);
    // Strict alternation would give 14 and 14; the lower bounds leave room for how the pattern
    // meets at the corners, while the sum still rules out a third colour.
    EXPECT_GE(dots, 12) << "about every other pixel a dot";
    EXPECT_GE(gaps, 8);
    EXPECT_EQ(dots + gaps, static_cast<long>(focused.size())) << "nothing but the two colours";
    EXPECT_EQ(form.grab().toImage().pixelColor(22, 12), QColor(Qt::red)) << "the picture whole";

    // Only two widgets take the focus by Tab, so this leads back to the line edit.
    QTest::keyClick(box, Qt::Key_Tab);
    ASSERT_FALSE(box->hasFocus());
    for (const QColor& pixel : frame()) EXPECT_EQ(pixel, face) << "it goes with the focus";
}

}  // namespace
}  // namespace tavisk::forms
