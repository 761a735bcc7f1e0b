// SPDX-License-Identifier: MIT
#include "io/window_position.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>

namespace tavisk {

// Does the sums for placing a window, each function from its arguments alone: the edge that
// centres it, the text of that edge, and whether a title area can be reached.
float CentredPosition(float screenExtent, float windowExtent) {
    // nearbyint rounds in the default mode, a half to the even neighbour.
    const auto difference = static_cast<std::int32_t>(std::nearbyint(screenExtent - windowExtent));
    return static_cast<float>(difference / 2);
}

QString PositionText(float twips) {
    std::array<char, 32> text{};
    const auto result = std::to_chars(text.data(), text.data() + text.size(), twips);
    return QString::fromLatin1(text.data(), result.ptr - text.data());
}

bool TitleAreaOnAScreen(const QRect& titleArea, const QList<QRect>& screens) {
    constexpr int GrabWidth = 32;
    constexpr int GrabHeight = 8;
    // A title area 20 pixels wide asks for all 20, not for 32.
    const int width = std::min(GrabWidth, titleArea.width());
    const int height = std::min(GrabHeight, titleArea.height());
    return std::any_of(screens.begin(), screens.end(), [&](const QRect& screen) {
        const QRect piece = screen.intersected(titleArea);
        // An empty title area asks for 0 by 0, which an empty piece would meet without the first
        // check.
        return !piece.isEmpty() && piece.width() >= width && piece.height() >= height;
    });
}

}  // namespace tavisk
