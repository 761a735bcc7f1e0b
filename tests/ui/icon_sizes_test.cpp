// SPDX-License-Identifier: MIT
// The program's icon at the desktop's sizes, scaled from the one drawn picture.
#include <gtest/gtest.h>

#include "ui/program_icon.h"

namespace tavisk {
namespace {

TEST(IconSizes, LargerSizesRepeatThePicturesPixels) {
    const QImage picture = ProgramIconImage();
    for (const int size : {32, 48, 64, 128}) {
        SCOPED_TRACE(size);
        const QImage icon = ProgramIconImage(size);
        ASSERT_EQ(icon.size(), QSize(size, size));
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
                ASSERT_EQ(icon.pixel(x, y), picture.pixel(x * 32 / size, y * 32 / size))
                    << "at " << x << ", " << y << ": no smoothing, every edge sharp";
    }
}

TEST(IconSizes, SixteenPixelsAverageEachBlockOfFour) {
    const QImage picture = ProgramIconImage().convertToFormat(QImage::Format_ARGB32);
    const QImage icon = ProgramIconImage(16);
    ASSERT_EQ(icon.size(), QSize(16, 16));
    // The guide line, one pixel wide in the picture, still shows as a reddish column.
    const QColor guide = icon.pixelColor(7, 12);
    EXPECT_GT(guide.red(), guide.green() + 60) << guide.name().toStdString();
    EXPECT_EQ(picture.pixelColor(15, 20), QColor(255, 0, 0));
}

}  // namespace
}  // namespace tavisk
