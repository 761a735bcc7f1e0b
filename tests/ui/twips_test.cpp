// SPDX-License-Identifier: MIT
#include "ui/forms/twips.h"

#include <gtest/gtest.h>

namespace tavisk::forms {
namespace {

// Checks the conversion of pixels to twips, first with given scales and then with those of the
// screen.
TEST(Twips, PixelsToTwipsRoundsHalvesToEven) {
    struct Case {
        const char* name;
        double pixels;
        float twipsPerPixel;
        std::int32_t twips;
    };
    // The products 22.5, 37.5 and 7.5 are exact in binary, so they are true ties: they go to 22,
    // 38 and 8. Rounding halves up would give 23 for the first.
    const Case cases[] = {
        {"96 DPI: 8 pixels", 8, 15.0f, 120},
        {"96 DPI: a negative distance", -2, 15.0f, -30},
        {"120 DPI: 6 pixels", 6, 12.0f, 72},
        {"192 DPI: 22.5 goes down to even 22", 3, 7.5f, 22},
        {"192 DPI: 37.5 goes up to even 38", 5, 7.5f, 38},
        {"a fractional pixel count", 0.5, 15.0f, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PixelsToTwips(c.pixels, c.twipsPerPixel), c.twips);
    }
}

TEST(Twips, TheOffscreenScreenHas15TwipsToThePixel) {
    EXPECT_EQ(TwipsPerPixelX(), 15.0f);
    EXPECT_EQ(TwipsPerPixelY(), 15.0f);
    EXPECT_EQ(PixelsToTwipsX(6), 90);
    EXPECT_EQ(PixelsToTwipsY(18), 270);
}

}  // namespace
}  // namespace tavisk::forms
