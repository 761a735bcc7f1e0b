// SPDX-License-Identifier: MIT
#pragma once
// QuickSort written down step by step as plainly as possible: recursive, comparing strings
// through the collator each time. Slow (quadratic on equal keys), but obviously the steps;
// the fast engine must leave every table exactly as this does.
#include <cstdint>
#include <vector>

namespace tavisk::reference {

// compare(key, pivotKey) gives -1, 0 or +1.
template <typename Line, typename Key, typename Compare>
void QuickSort(std::vector<Line>& lines, std::vector<Key>& keys, std::int32_t sp, std::int32_t ep,
               std::int32_t tp, const Compare& compare) {
    if (sp >= ep) return;
    const std::int32_t m = (sp + ep) / 2;
    const Line pivotLine = lines[m];
    const Key pivotKey = keys[m];
    lines[m] = lines[sp];
    keys[m] = keys[sp];
    std::int32_t j = sp;
    for (std::int32_t i = sp + 1; i <= ep; ++i) {
        if (compare(keys[i], pivotKey) == tp) {
            ++j;
            std::swap(lines[j], lines[i]);
            std::swap(keys[j], keys[i]);
        }
    }
    lines[sp] = lines[j];
    lines[j] = pivotLine;
    keys[sp] = keys[j];
    keys[j] = pivotKey;
    QuickSort(lines, keys, sp, j - 1, tp, compare);
    QuickSort(lines, keys, j + 1, ep, tp, compare);
}

}  // namespace tavisk::reference
