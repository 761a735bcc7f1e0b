// SPDX-License-Identifier: MIT
#include "core/stable_order.h"

#include <algorithm>
#include <numeric>

namespace tavisk {

std::vector<std::uint32_t> StableOrder(std::span<const std::uint32_t> ranks, SortOrder direction) {
    const std::size_t n = ranks.size();
    std::vector<std::uint32_t> order(n);
    if (n == 0) return order;
    const std::uint32_t highest = *std::max_element(ranks.begin(), ranks.end());
    // Ranks are at most one per key, so a count of each is a table no longer than the lines;
    // placing the lines by it in input order keeps equal ranks in that order.
    if (highest > 4 * n) {
        std::iota(order.begin(), order.end(), 0u);
        std::stable_sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
            return direction == SortOrder::Ascending ? ranks[a] < ranks[b] : ranks[b] < ranks[a];
        });
        return order;
    }
    const bool ascending = direction == SortOrder::Ascending;
    std::vector<std::uint32_t> place(std::size_t{highest} + 2, 0);
    for (const std::uint32_t rank : ranks) ++place[ascending ? rank + 1 : highest - rank + 1];
    std::partial_sum(place.begin(), place.end(), place.begin());
    for (std::size_t i = 0; i < n; ++i) {
        order[place[ascending ? ranks[i] : highest - ranks[i]]++] = static_cast<std::uint32_t>(i);
    }
    return order;
}

std::vector<std::uint32_t> FirstOfEqualRanks(const std::vector<std::uint32_t>& order,
                                             std::span<const std::uint32_t> ranks) {
    std::vector<std::uint32_t> firsts;
    for (std::size_t k = 0; k < order.size(); ++k) {
        if (k == 0 || ranks[order[k]] != ranks[order[k - 1]]) firsts.push_back(order[k]);
    }
    return firsts;
}

}  // namespace tavisk
