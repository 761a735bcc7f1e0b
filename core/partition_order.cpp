#include "core/partition_order.h"

#include <algorithm>
#include <utility>

namespace tavisk {
namespace {

// An element: its rank in the upper half, its index in the lower, so that one integer
// comparison orders by rank and one move carries both.
using Element = std::uint64_t;

constexpr Element Floor(std::uint32_t rank) { return Element{rank} << 32; }
constexpr std::uint32_t RankOf(Element e) { return static_cast<std::uint32_t>(e >> 32); }

// A range still to sort. When `floorCount` is not zero, the range's smallest rank is known to
// be `floorRank`, held by exactly `floorCount` of its elements.
struct Range {
    std::int64_t sp;
    std::int64_t ep;
    std::uint32_t floorRank = 0;
    std::int64_t floorCount = 0;
};

// One partition step on a[sp..ep] with the pivot at m, every element that sorts before the
// pivot moved left in scan order. Returns the pivot's place j and counts the elements of the
// right part whose rank equals the pivot's.
std::int64_t Partition(Element* a, std::int64_t sp, std::int64_t ep, std::int64_t& equalCount) {
    const std::int64_t m = sp + (ep - sp) / 2;
    const Element pivot = a[m];
    a[m] = a[sp];
    const Element below = Floor(RankOf(pivot));
    const Element ceiling = below | 0xFFFFFFFFu;
    std::int64_t j = sp;
    std::int64_t equal = 0;
    for (std::int64_t i = sp + 1; i <= ep; ++i) {
        const Element x = a[i];
        const bool before = x < below;
        equal += static_cast<std::int64_t>(!before && x <= ceiling);
        // The swap of a[j + 1] and a[i], written without a branch; when the element stays,
        // both stores write back what was there.
        const Element next = a[j + 1];
        a[j + 1] = before ? x : next;
        a[i] = before ? next : x;
        j += static_cast<std::int64_t>(before);
    }
    a[sp] = a[j];
    a[j] = pivot;
    equalCount = equal;
    return j;
}

void SortAscending(Element* a, std::int64_t size) {
    std::vector<Range> pending;
    pending.push_back({0, size - 1});
    while (!pending.empty()) {
        Range r = pending.back();
        pending.pop_back();
        while (r.sp < r.ep) {
            const std::int64_t m = r.sp + (r.ep - r.sp) / 2;
            if (r.floorCount > 0 && RankOf(a[m]) == r.floorRank) {
                // Nothing sorts before the pivot: it goes first and the element from sp
                // takes its place; nothing else moves.
                std::swap(a[r.sp], a[m]);
                ++r.sp;
                --r.floorCount;
                continue;
            }
            std::int64_t equal = 0;
            const std::int64_t j = Partition(a, r.sp, r.ep, equal);
            // Every element right of the pivot sorts with or after it.
            Range left{r.sp, j - 1};
            Range right{j + 1, r.ep, RankOf(a[j]), equal};
            // Keep the pending ranges few: set the smaller part aside, go on with the larger.
            if (left.ep - left.sp > right.ep - right.sp) std::swap(left, right);
            if (left.sp < left.ep) pending.push_back(left);
            r = right;
        }
    }
}

}  // namespace

std::vector<std::uint32_t> PartitionOrder(std::span<const std::uint32_t> ranks, std::int32_t tp) {
    const std::uint32_t highest = ranks.empty() ? 0 : *std::max_element(ranks.begin(), ranks.end());
    std::vector<Element> elements(ranks.size());
    for (std::size_t i = 0; i < ranks.size(); ++i) {
        // Descending order is ascending order of the mirrored ranks.
        const std::uint32_t rank = tp > 0 ? highest - ranks[i] : ranks[i];
        elements[i] = Floor(rank) | static_cast<std::uint32_t>(i);
    }
    SortAscending(elements.data(), static_cast<std::int64_t>(elements.size()));
    std::vector<std::uint32_t> order(ranks.size());
    for (std::size_t k = 0; k < order.size(); ++k) {
        order[k] = static_cast<std::uint32_t>(elements[k]);
    }
    return order;
}

}  // namespace tavisk
