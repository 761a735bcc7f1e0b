// SPDX-License-Identifier: MIT
#pragma once
// A range of the partition sort kept with gaps, for partitions that leave one part small.
//
// When the pivot falls near the smallest or the largest rank of a long range, the partition
// steps scan the whole range to move a few elements: two sorted halves one after the other
// make them quadratic. Kept here, with the ranks of each stretch of slots at hand, such a step
// finds the few elements of its small part without scanning, takes them out (leaving gaps)
// and works out exactly where the steps would have put every element.
#include <cstdint>
#include <vector>

#include "core/partition_element.h"

namespace tavisk {

class SparseRange {
public:
    // Room for the slots and the tree, kept from one range to the next.
    struct Storage {
        std::vector<PartitionElement> slots;  // a gap holds ~0
        std::vector<std::int32_t> count;
        std::vector<std::uint32_t> low, high;
    };

    // Takes over the elements a[sp..ep] (ascending order wanted).
    SparseRange(const PartitionElement* a, std::int64_t sp, std::int64_t ep, Storage& storage);

    std::int64_t First() const { return sp_; }
    std::int64_t Last() const { return ep_; }
    std::int64_t Size() const { return ep_ - sp_ + 1; }
    bool AllEqual() const { return low_[1] == high_[1]; }
    std::uint32_t LowestRank() const { return low_[1]; }

    // One partition step, when one of its parts has at most `limit` elements: writes that
    // part (in the order the step leaves it) and the pivot to their places in `a`, keeps the
    // other part, and returns the small part's range. Returns nothing when both parts are
    // larger, having changed nothing.
    bool PartitionSmallPart(std::int64_t limit, PartitionElement* a, PartitionRange& small);

    // Writes the elements, in order and without gaps, to a[First()..Last()].
    void Flatten(PartitionElement* a) const;

    // True when gaps outnumber the elements enough that compacting them pays.
    bool Thin() const { return static_cast<std::int64_t>(slotCount_) > 4 * Size(); }
    // Compacts the elements (by way of a[First()..Last()]), dropping the gaps.
    void Compact(PartitionElement* a);

private:
    struct Found {
        std::int64_t offset;  // place in the range, from 0
        PartitionElement element;
        std::int64_t slot;  // -1: the element stands there in the steps' scan, not in a slot
    };

    // A place that takes part in the swaps of a step whose left part is small.
    struct Cell {
        std::int64_t offset, slot;
        PartitionElement element;
    };

    void Load(const PartitionElement* a, std::int64_t sp, std::int64_t ep);
    bool LeftPartSmall(std::int64_t limit, PartitionElement* a, PartitionRange& small);
    bool RightPartSmall(std::int64_t limit, PartitionElement* a, PartitionRange& small);

    // The elements of ranks below (or, with `atLeast`, not below) `rank` as the step scans
    // them: slot 0 left out, the element of slot 0 standing in the pivot's place. False when
    // there are more than `limit`.
    bool Collect(std::uint32_t rank, bool atLeast, std::int64_t limit);
    bool CollectFrom(std::size_t node, std::int64_t before, std::uint32_t rank, bool atLeast,
                     std::int64_t limit);

    std::int64_t SlotAt(std::int64_t offset) const;  // the slot of the element at `offset`
    // Set and Clear change a slot and its block; Commit then brings the tree above up to date.
    void Set(std::int64_t slot, PartitionElement element);
    void Clear(std::int64_t slot);
    void Commit();
    void RenewBlock(std::size_t block);
    void Renew(std::size_t node);

    // The slots come in blocks, each a leaf of a segment tree, a complete binary tree (node 1
    // the root, leaves from leaves_) that holds the number of elements below each node and their
    // lowest and highest rank. A block is scanned whole, which costs less than reaching its slots
    // through more levels of the tree.
    static constexpr std::size_t BlockSlots = 32;

    std::int64_t sp_, ep_;
    std::size_t slotCount_;
    std::size_t leaves_;  // a power of two: the blocks, and some without slots
    std::vector<PartitionElement>& slots_;
    std::vector<std::int32_t>& count_;
    std::vector<std::uint32_t>& low_;
    std::vector<std::uint32_t>& high_;
    // The pivot's place and the elements of slot 0 and of the pivot, for the step at hand.
    std::int64_t middle_ = 0;
    PartitionElement first_ = 0, pivot_ = 0;
    std::int64_t firstSlot_ = 0, middleSlot_ = 0;
    std::vector<Found> found_;
    std::vector<Cell> cells_;
    std::vector<std::size_t> changed_;  // leaves changed since the last Commit
};

}  // namespace tavisk
