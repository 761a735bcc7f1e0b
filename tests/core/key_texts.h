// SPDX-License-Identifier: MIT
#pragma once
// The texts of a line table's keys, for tests that compare tables.
#include <string>
#include <vector>

#include "core/line_table.h"

namespace tavisk {

// The texts of the table's keys, shifted keys made whole.
inline std::vector<std::u16string> KeyTexts(const LineTable& table) {
    std::vector<std::u16string> keys;
    std::u16string scratch;
    for (std::size_t i = 0; i < table.Keys().size(); ++i)
        keys.emplace_back(KeyOf(table, i, scratch));
    return keys;
}

}  // namespace tavisk
