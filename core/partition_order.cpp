// SPDX-License-Identifier: MIT
#include "core/partition_order.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <span>
#include <utility>

#include "core/fresh_memory.h"
#include "core/partition_element.h"
#include "core/sparse_range.h"
#include "core/worker_threads.h"

namespace tavisk {
namespace {

using Element = PartitionElement;
using Range = PartitionRange;

// One partition step on a[sp..ep] with the pivot at m, every element that sorts before the
// pivot moved left in scan order. Returns the pivot's place j and counts the elements of the
// right part whose rank equals the pivot's.
std::int64_t Partition(Element* a, std::int64_t sp, std::int64_t ep, std::int64_t& equalCount) {
    const std::int64_t m = sp + (ep - sp) / 2;
    const Element pivot = a[m];
    a[m] = a[sp];
    const Element below = FloorOf(RankOf(pivot));
    const Element ceiling = below | 0xFFFFFFFFu;
    std::int64_t j = sp;
    std::int64_t equal = 0;
    for (std::int64_t i = sp + 1; i <= ep; ++i) {
        const Element x = a[i];
        const bool before = x < below;
        equal += static_cast<std::int64_t>(!before && x <= ceiling);
        // A branchless swap of a[j + 1] and a[i]: when the element stays, both stores write
        // back what was there.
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

std::int64_t SizeOf(const Range& r) { return r.ep - r.sp + 1; }

// Carries on with a range whose partitions leave one part small, as long as they do; hands
// every other range to `pending`.
template <typename SetAside>
void SortSparse(Element* a, const Range& r, const PartitionTuning& tuning, SetAside&& setAside,
                SparseRange::Storage& storage) {
    SparseRange range(a, r.sp, r.ep, storage);
    for (;;) {
        const std::int64_t size = range.Size();
        if (size < tuning.sparseFrom || range.AllEqual()) {
            range.Flatten(a);
            setAside(
                {range.First(), range.Last(), range.LowestRank(), range.AllEqual() ? size : 0});
            return;
        }
        if (range.Thin()) range.Compact(a);
        Range small;
        if (!range.PartitionSmallPart(std::max<std::int64_t>(16, size / tuning.lopsided), a,
                                      small)) {
            range.Flatten(a);
            setAside({range.First(), range.Last()});
            return;
        }
        setAside(small);
    }
}

// A work queue of ranges waiting for a thread. The ranges are disjoint, so threads sort them
// side by side.
class SharedRanges {
public:
    explicit SharedRanges(std::size_t threads) : threads_(threads) {}

    void Push(const Range& r) {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            ranges_.push_back(r);
        }
        waiting_.notify_one();
    }

    // Waits for a range; false once every thread waits and no range is left.
    bool Pop(Range& r) {
        std::unique_lock<std::mutex> lock(mutex_);
        ++idle_;
        while (ranges_.empty() && !finished_) {
            if (idle_ == threads_) {
                finished_ = true;
                waiting_.notify_all();
                break;
            }
            waiting_.wait(lock);
        }
        if (finished_) return false;
        --idle_;
        r = ranges_.back();
        ranges_.pop_back();
        return true;
    }

private:
    std::mutex mutex_;
    std::condition_variable waiting_;
    std::vector<Range> ranges_;
    std::size_t threads_;
    std::size_t idle_ = 0;
    bool finished_ = false;
};

// Sorts the ranges it takes from `shared`, handing large parts back for other threads.
void SortRanges(Element* a, const PartitionTuning& tuning, SharedRanges& shared) {
    std::vector<Range> pending;
    SparseRange::Storage storage;
    const auto setAside = [&](const Range& part) {
        if (SizeOf(part) >= tuning.shareFrom) {
            shared.Push(part);
        } else if (part.sp < part.ep) {
            pending.push_back(part);
        }
    };
    Range taken;
    while (shared.Pop(taken)) {
        pending.push_back(taken);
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
                Range smaller{r.sp, j - 1};
                Range larger{j + 1, r.ep, RankOf(a[j]), equal};
                if (SizeOf(smaller) > SizeOf(larger)) std::swap(smaller, larger);
                setAside(smaller);
                if (SizeOf(larger) >= tuning.sparseFrom &&
                    SizeOf(smaller) * tuning.lopsided < SizeOf(r)) {
                    SortSparse(a, larger, tuning, setAside, storage);
                    break;
                }
                // Go on with the larger part: few ranges wait at once.
                r = larger;
            }
        }
    }
}

void SortAscending(Element* a, std::int64_t size, const PartitionTuning& tuning) {
    const std::size_t threads =
        tuning.threads > 0 ? tuning.threads : PartsFor(static_cast<std::size_t>(size), 200000);
    SharedRanges shared(threads);
    shared.Push({0, size - 1});
    PartitionTuning tuned = tuning;
    if (threads == 1) tuned.shareFrom = size + 1;  // nobody to hand a range to
    RunParts(threads, [&](std::size_t) { SortRanges(a, tuned, shared); });
}

// The fast path for ranks that are all different and fill lowest..lowest + size - 1: the steps
// sort, and with no two ranks equal there is one sorted order, so each element goes straight
// to its rank's place (a counting sort of one element per rank). Empty when two ranks are
// equal. The writes, to places all over the order, are what takes the time at millions of
// lines: `threads` parts (0: as many as pay) each read every rank and write the elements whose
// places fall in its own run of places, so that every place is written by one part alone.
std::vector<std::uint32_t> DistinctOrder(std::span<const std::uint32_t> ranks, std::uint32_t lowest,
                                         SortOrder direction, std::size_t threads) {
    constexpr std::uint32_t Empty = ~std::uint32_t{0};
    std::vector<std::uint32_t> order;
    ResizeOnLargePages(order, ranks.size(), Empty);
    const std::size_t last = ranks.size() - 1;
    const std::size_t parts = threads > 0 ? threads : PartsFor(ranks.size(), 1000000);
    std::vector<char> equal(parts, 0);
    RunParts(parts, [&](std::size_t part) {
        const std::size_t first = ranks.size() * part / parts;
        const std::size_t count = ranks.size() * (part + 1) / parts - first;
        // The elements of other parts' places are written here, so that no branch tells
        // them apart.
        std::uint32_t elsewhere = Empty;
        bool taken = false;
        for (std::size_t i = 0; i < ranks.size(); ++i) {
            const std::size_t rankPlace = ranks[i] - lowest;
            const std::size_t place =
                direction == SortOrder::Descending ? last - rankPlace : rankPlace;
            const bool mine = place - first < count;
            std::uint32_t* const slot = mine ? &order[place] : &elsewhere;
            taken |= mine & (*slot != Empty);
            *slot = static_cast<std::uint32_t>(i);
        }
        equal[part] = taken ? 1 : 0;
    });
    if (std::find(equal.begin(), equal.end(), 1) != equal.end()) return {};
    return order;
}

// The order of `ranks`; `release` is called once they are no longer read.
template <typename Release>
std::vector<std::uint32_t> OrderOf(std::span<const std::uint32_t> ranks, SortOrder direction,
                                   const PartitionTuning& tuning, Release&& release) {
    const auto [lowestAt, highestAt] = std::minmax_element(ranks.begin(), ranks.end());
    const std::uint32_t highest = ranks.empty() ? 0 : *highestAt;
    const std::uint32_t lowest = ranks.empty() ? 0 : *lowestAt;
    const auto size = static_cast<std::int64_t>(ranks.size());
    if (size >= std::max<std::int64_t>(tuning.equalFrom, 1) && highest == lowest) {
        return EqualRanksOrder(ranks.size());
    }
    if (size >= std::max<std::int64_t>(tuning.distinctFrom, 1) &&
        std::int64_t{highest} - lowest + 1 == size) {
        std::vector<std::uint32_t> order = DistinctOrder(ranks, lowest, direction, tuning.threads);
        if (!order.empty()) return order;
    }
    std::vector<Element> elements;
    ResizeOnLargePages(elements, ranks.size());
    for (std::size_t i = 0; i < ranks.size(); ++i) {
        // Descending order is ascending order of the mirrored ranks.
        const std::uint32_t rank =
            direction == SortOrder::Descending ? highest - ranks[i] : ranks[i];
        elements[i] = FloorOf(rank) | static_cast<std::uint32_t>(i);
    }
    release();
    PartitionTuning checked = tuning;
    checked.sparseFrom = std::max<std::int64_t>(checked.sparseFrom, 3);
    SortAscending(elements.data(), static_cast<std::int64_t>(elements.size()), checked);
    std::vector<std::uint32_t> order;
    ResizeOnLargePages(order, elements.size());
    for (std::size_t k = 0; k < order.size(); ++k) {
        order[k] = static_cast<std::uint32_t>(elements[k]);
    }
    return order;
}

}  // namespace

// Each step finds nothing that sorts before its pivot, so it only swaps the pivot, the middle
// element, with the first, which then stays in place.
std::vector<std::uint32_t> EqualRanksOrder(std::size_t size) {
    // The places are written once, as they are counted, not first set to zero.
    std::vector<std::uint32_t> order;
    order.reserve(size);
    AdviseLargePagesForReserve(order);
    for (std::size_t i = 0; i < size; ++i) order.push_back(static_cast<std::uint32_t>(i));
    const std::size_t ep = size - 1;
    for (std::size_t sp = 0; sp + 1 < size; ++sp) std::swap(order[sp], order[sp + (ep - sp) / 2]);
    return order;
}

std::vector<std::uint32_t> DistinctRanksOrder(std::span<const std::uint32_t> ranks, SortOrder order,
                                              std::size_t threads) {
    if (ranks.empty()) return {};
    const auto [lowest, highest] = std::minmax_element(ranks.begin(), ranks.end());
    if (std::size_t{*highest} - *lowest + 1 != ranks.size()) return {};
    return DistinctOrder(ranks, *lowest, order, threads);
}

std::vector<std::uint32_t> PartitionOrder(std::span<const std::uint32_t> ranks, SortOrder order,
                                          const PartitionTuning& tuning) {
    return OrderOf(ranks, order, tuning, [] {});
}

std::vector<std::uint32_t> PartitionOrder(std::vector<std::uint32_t>&& ranks, SortOrder order,
                                          const PartitionTuning& tuning) {
    std::vector<std::uint32_t> taken = std::move(ranks);
    return OrderOf(taken, order, tuning, [&taken] { std::vector<std::uint32_t>().swap(taken); });
}

}  // namespace tavisk
