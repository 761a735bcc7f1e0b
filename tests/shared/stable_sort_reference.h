// SPDX-License-Identifier: MIT
#pragma once
// The stable sort of a whole document written down literally, for the tests of the sort in a
// bounded buffer: equal keys keep their input order, in either direction.
#include <algorithm>
#include <cstdint>
#include <numeric>
#include <string>
#include <vector>

#include "core/document_form.h"
#include "core/key_collator.h"
#include "core/line_table.h"
#include "core/shifted_key.h"
#include "core/sort_order.h"

namespace tavisk {

// The stable sort of the whole document, literally: decoded, its table built, the lines
// ordered by the collator's comparison of their keys with equal keys in their input order,
// joined by the table's rule and encoded.
inline std::string StableSortOnTheText(const std::string& bytes, std::int32_t column,
                                       SortOrder direction, const DocumentForm& form) {
    const LineTable table = BuildLineTable(DecodeDocument(bytes, form), column, LayoutOf(form));
    const auto lines = static_cast<std::size_t>(table.LastLineIndex()) + 1;
    std::vector<std::u16string> keys(lines);
    for (std::size_t i = 0; i < lines; ++i) {
        if (!table.KeyShifted().empty() && table.KeyShifted()[i]) {
            AppendShiftedKey(table.Keys()[i], keys[i]);
        } else {
            keys[i] = table.Keys()[i];
        }
    }
    std::vector<std::size_t> order(lines);
    std::iota(order.begin(), order.end(), 0);
    const KeyCollator collator;
    const int before = direction == SortOrder::Ascending ? -1 : 1;
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return collator.Compare(keys[a], keys[b]) == before;
    });
    std::u16string text;
    for (const std::size_t i : order) {
        text += table.Lines()[i];
        text += LineBreakText(table.Break());
    }
    if (table.BreakAdded()) text.resize(text.size() - LineBreakText(table.Break()).size());
    return EncodeDocument(text, form);
}

}  // namespace tavisk
