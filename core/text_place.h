// SPDX-License-Identifier: MIT
#pragma once
// Where a code unit of a document's text stands, as the window's caret indicator tells it: the
// line (1-based, lines split at the layout's break) and the column (1-based, in the layout's
// cells).
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/line_layout.h"

namespace tavisk {

struct TextPlace {
    std::int64_t line = 1;
    std::int64_t column = 1;
};

TextPlace PlaceOf(std::u16string_view text, std::size_t offset, const LineLayout& layout);

}  // namespace tavisk
