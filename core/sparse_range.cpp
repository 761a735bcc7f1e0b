// SPDX-License-Identifier: MIT
#include "core/sparse_range.h"

#include <algorithm>
#include <bit>
#include <limits>

namespace tavisk {
namespace {

constexpr PartitionElement Gap = ~PartitionElement{0};
constexpr std::uint32_t NoLow = std::numeric_limits<std::uint32_t>::max();

}  // namespace

SparseRange::SparseRange(const PartitionElement* a, std::int64_t sp, std::int64_t ep,
                         Storage& storage)
    : slots_(storage.slots), count_(storage.count), low_(storage.low), high_(storage.high) {
    Load(a, sp, ep);
}

void SparseRange::Load(const PartitionElement* a, std::int64_t sp, std::int64_t ep) {
    sp_ = sp;
    ep_ = ep;
    slotCount_ = static_cast<std::size_t>(ep - sp + 1);
    const std::size_t blocks = (slotCount_ + BlockSlots - 1) / BlockSlots;
    leaves_ = std::bit_ceil(std::max<std::size_t>(blocks, 1));
    // Room for every slot first: growing from the elements' size would hold both for a moment,
    // and a range may be most of the lines.
    slots_.clear();
    slots_.reserve(leaves_ * BlockSlots);
    slots_.assign(a + sp, a + ep + 1);
    slots_.resize(leaves_ * BlockSlots, Gap);
    count_.assign(2 * leaves_, 0);
    low_.assign(2 * leaves_, NoLow);
    high_.assign(2 * leaves_, 0);
    for (std::size_t block = 0; block < blocks; ++block) RenewBlock(block);
    for (std::size_t node = leaves_ - 1; node >= 1; --node) Renew(node);
}

void SparseRange::Compact(PartitionElement* a) {
    Flatten(a);
    Load(a, sp_, ep_);
}

void SparseRange::RenewBlock(std::size_t block) {
    std::int32_t count = 0;
    std::uint32_t low = NoLow;
    std::uint32_t high = 0;
    for (std::size_t slot = block * BlockSlots; slot < (block + 1) * BlockSlots; ++slot) {
        const PartitionElement e = slots_[slot];
        if (e == Gap) continue;
        ++count;
        low = std::min(low, RankOf(e));
        high = std::max(high, RankOf(e));
    }
    const std::size_t node = leaves_ + block;
    count_[node] = count;
    low_[node] = low;
    high_[node] = high;
}

void SparseRange::Renew(std::size_t node) {
    count_[node] = count_[2 * node] + count_[2 * node + 1];
    low_[node] = std::min(low_[2 * node], low_[2 * node + 1]);
    high_[node] = std::max(high_[2 * node], high_[2 * node + 1]);
}

void SparseRange::Set(std::int64_t slot, PartitionElement element) {
    const PartitionElement old = slots_[static_cast<std::size_t>(slot)];
    slots_[static_cast<std::size_t>(slot)] = element;
    const std::size_t block = static_cast<std::size_t>(slot) / BlockSlots;
    const std::size_t leaf = leaves_ + block;
    if (old != Gap && (RankOf(old) == low_[leaf] || RankOf(old) == high_[leaf])) {
        RenewBlock(block);  // the block may have lost its lowest or highest rank
    } else {
        count_[leaf] += (element != Gap ? 1 : 0) - (old != Gap ? 1 : 0);
        if (element != Gap) {
            low_[leaf] = std::min(low_[leaf], RankOf(element));
            high_[leaf] = std::max(high_[leaf], RankOf(element));
        }
    }
    changed_.push_back(leaf);
}

void SparseRange::Clear(std::int64_t slot) { Set(slot, Gap); }

void SparseRange::Commit() {
    // Level by level up to the root, each changed node once.
    while (!changed_.empty() && changed_.front() > 1) {
        for (std::size_t& node : changed_) node /= 2;
        std::sort(changed_.begin(), changed_.end());
        changed_.erase(std::unique(changed_.begin(), changed_.end()), changed_.end());
        for (const std::size_t node : changed_) Renew(node);
    }
    changed_.clear();
}

std::int64_t SparseRange::SlotAt(std::int64_t offset) const {
    std::size_t node = 1;
    while (node < leaves_) {
        node *= 2;
        if (offset >= count_[node]) offset -= count_[node++];
    }
    std::size_t slot = (node - leaves_) * BlockSlots;
    for (;; ++slot) {
        if (slots_[slot] != Gap && offset-- == 0) return static_cast<std::int64_t>(slot);
    }
}

bool SparseRange::CollectFrom(std::size_t node, std::int64_t before, std::uint32_t rank,
                              bool atLeast, std::int64_t limit) {
    if (count_[node] == 0 || (atLeast ? high_[node] < rank : low_[node] >= rank)) return true;
    if (node < leaves_) {
        return CollectFrom(2 * node, before, rank, atLeast, limit) &&
               CollectFrom(2 * node + 1, before + count_[2 * node], rank, atLeast, limit);
    }
    const std::size_t first = (node - leaves_) * BlockSlots;
    for (std::size_t slot = first; slot < first + BlockSlots; ++slot) {
        const PartitionElement e = slots_[slot];
        if (e == Gap) continue;
        const auto at = static_cast<std::int64_t>(slot);
        if ((atLeast ? RankOf(e) >= rank : RankOf(e) < rank) && at != firstSlot_ &&
            at != middleSlot_) {
            found_.push_back({before, e, at});
            if (static_cast<std::int64_t>(found_.size()) > limit) return false;
        }
        ++before;
    }
    return true;
}

bool SparseRange::Collect(std::uint32_t rank, bool atLeast, std::int64_t limit) {
    found_.clear();
    if (!CollectFrom(1, 0, rank, atLeast, limit)) return false;
    // The scan meets the element from slot 0 where the pivot stood.
    if (atLeast ? RankOf(first_) >= rank : RankOf(first_) < rank) {
        const Found moved{middle_, first_, middleSlot_};
        found_.insert(
            std::upper_bound(found_.begin(), found_.end(), moved,
                             [](const Found& x, const Found& y) { return x.offset < y.offset; }),
            moved);
    }
    return static_cast<std::int64_t>(found_.size()) <= limit;
}

bool SparseRange::PartitionSmallPart(std::int64_t limit, PartitionElement* a,
                                     PartitionRange& small) {
    // The steps' first moves: the pivot is taken out and the element at sp takes its place.
    middle_ = (Size() - 1) / 2;
    firstSlot_ = SlotAt(0);
    middleSlot_ = SlotAt(middle_);
    first_ = slots_[static_cast<std::size_t>(firstSlot_)];
    pivot_ = slots_[static_cast<std::size_t>(middleSlot_)];
    // Which part is small shows by looking for a few elements of each, then for more: the
    // search costs about as much as the small part itself.
    for (std::int64_t tried = 16;; tried *= 4) {
        const std::int64_t most = std::min(tried, limit);
        if (LeftPartSmall(most, a, small) || RightPartSmall(most, a, small)) return true;
        if (most == limit) return false;
    }
}

bool SparseRange::LeftPartSmall(std::int64_t limit, PartitionElement* a, PartitionRange& small) {
    if (!Collect(RankOf(pivot_), false, limit)) return false;
    const auto k = static_cast<std::int64_t>(found_.size());
    // Only places 1..k and those of the k elements found take part in the swaps, and the
    // pivot's place, which holds the element from place 0 until a swap moves it.
    cells_.clear();
    for (std::int64_t offset = 0, slot = SlotAt(0); offset <= k; ++offset, ++slot) {
        while (slots_[static_cast<std::size_t>(slot)] == Gap) ++slot;
        cells_.push_back({offset, slot, slots_[static_cast<std::size_t>(slot)]});
    }
    for (const Found& f : found_) {
        if (f.offset > k) cells_.push_back({f.offset, f.slot, f.element});
    }
    if (middle_ > k) cells_.push_back({middle_, middleSlot_, first_});
    std::sort(cells_.begin(), cells_.end(),
              [](const Cell& x, const Cell& y) { return x.offset < y.offset; });
    cells_.erase(std::unique(cells_.begin(), cells_.end(),
                             [](const Cell& x, const Cell& y) { return x.offset == y.offset; }),
                 cells_.end());
    const auto at = [&](std::int64_t offset) -> PartitionElement& {
        return std::lower_bound(cells_.begin(), cells_.end(), offset,
                                [](const Cell& c, std::int64_t o) { return c.offset < o; })
            ->element;
    };
    if (middle_ <= k) at(middle_) = first_;
    for (std::int64_t t = 1; t <= k; ++t) std::swap(at(t), at(found_[t - 1].offset));

    // The pivot goes to place k, the element there to place 0; places 0..k leave the range.
    a[sp_] = at(k);
    for (std::int64_t t = 1; t < k; ++t) a[sp_ + t] = at(t);
    a[sp_ + k] = pivot_;
    for (const Cell& c : cells_) {
        if (c.offset <= k) {
            Clear(c.slot);
        } else {
            Set(c.slot, c.element);
        }
    }
    Commit();
    small = {sp_, sp_ + k - 1};
    sp_ += k + 1;
    return true;
}

bool SparseRange::RightPartSmall(std::int64_t limit, PartitionElement* a, PartitionRange& small) {
    const std::uint32_t rank = RankOf(pivot_);
    if (!Collect(rank, true, limit)) return false;
    const std::int64_t k = Size() - 1 - static_cast<std::int64_t>(found_.size());
    const std::int64_t j = sp_ + k;
    // Behind the elements moved left, the others wait in a queue: each element moved left
    // sends the queue's first to its end. Turning the queue costs its length each time; when
    // that would add up to more than scanning the range, the scan does the step instead.
    std::vector<PartitionElement> queue;
    queue.reserve(found_.size());
    std::int64_t previous = 0;
    std::int64_t turned = 0;
    const auto passLeftElements = [&](std::int64_t count) {
        if (queue.empty()) return;
        const auto turn =
            static_cast<std::ptrdiff_t>(count % static_cast<std::int64_t>(queue.size()));
        if (turn == 0) return;
        std::rotate(queue.begin(), queue.begin() + turn, queue.end());
        turned += static_cast<std::int64_t>(queue.size());
    };
    for (const Found& f : found_) {
        passLeftElements(f.offset - previous - 1);
        queue.push_back(f.element);
        previous = f.offset;
        if (turned > Size()) return false;
    }
    passLeftElements(Size() - 1 - previous);
    std::copy(queue.begin(), queue.end(), a + j + 1);
    a[j] = pivot_;

    // What stays is the left part: the element from place 0 where the pivot stood (unless it
    // went right), and the last element moved left at place 0.
    for (const Found& f : found_) Clear(f.slot);
    if (RankOf(first_) < rank) Set(middleSlot_, first_);
    Commit();
    if (k > 0) {
        const std::int64_t last = SlotAt(k);
        Set(firstSlot_, slots_[static_cast<std::size_t>(last)]);
        Clear(last);
    } else {
        Clear(firstSlot_);
    }
    Commit();
    small = {j + 1, ep_};
    ep_ = j - 1;
    return true;
}

void SparseRange::Flatten(PartitionElement* a) const {
    PartitionElement* out = a + sp_;
    for (const PartitionElement e : slots_) {
        if (e != Gap) *out++ = e;
    }
}

}  // namespace tavisk
