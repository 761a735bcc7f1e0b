#include "core/key_rank.h"

#include <algorithm>
#include <numeric>
#include <string_view>

#include "core/key_collator.h"

namespace tavisk {

std::vector<std::uint32_t> RankKeys(std::span<const std::u16string_view> keys) {
    const KeyCollator collator;
    std::string arena;
    std::vector<std::size_t> start(keys.size() + 1, 0);
    for (std::size_t i = 0; i < keys.size(); ++i) {
        if (!keys[i].empty()) collator.AppendSortKey(keys[i], arena);
        start[i + 1] = arena.size();
    }
    const auto sortKey = [&](std::uint32_t i) {
        return std::string_view(arena).substr(start[i], start[i + 1] - start[i]);
    };
    std::vector<std::uint32_t> order(keys.size());
    std::iota(order.begin(), order.end(), 0u);
    std::sort(order.begin(), order.end(),
              [&](std::uint32_t a, std::uint32_t b) { return sortKey(a) < sortKey(b); });

    std::vector<std::uint32_t> ranks(keys.size());
    std::uint32_t rank = 0;
    for (std::size_t k = 0; k < order.size(); ++k) {
        if (k > 0 && sortKey(order[k]) != sortKey(order[k - 1])) ++rank;
        ranks[order[k]] = rank;
    }
    return ranks;
}

}  // namespace tavisk
