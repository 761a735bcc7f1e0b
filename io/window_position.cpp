// SPDX-License-Identifier: MIT
#include "io/window_position.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>

namespace tavisk {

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

}  // namespace tavisk
