// SPDX-License-Identifier: MIT
#pragma once
// The order in which the partition steps leave equal keys (EqualRanksOrder), told by arithmetic
// instead of a table of every place: a sort whose keys are all empty can then read its lines
// straight from the document in that order.
//
// Each step puts the middle line of its range first and moves the range's first line to the
// middle. So the middle line m = (size - 1) / 2 comes first. After it the places alternate
// between the lines after m, in turn, and the lines before it, which come out as a circle walked
// taking every other line: round after round, each taking every other line of those still left,
// lines that stand at equal distances from each other.
#include <cstddef>
#include <span>
#include <vector>

namespace tavisk {

class EqualKeysOrder {
public:
    // The lines first, first + stride, ..., count of them.
    struct Round {
        std::size_t first;
        std::size_t stride;
        std::size_t count;
    };

    explicit EqualKeysOrder(std::size_t size);

    std::size_t Size() const { return size_; }
    // The line at place 0 (for a size of at least 1).
    std::size_t Middle() const { return (size_ - 1) / 2; }
    // Whether place k, 1 <= k < size, holds a line after the middle.
    bool AfterMiddle(std::size_t place) const { return (place + size_) % 2 == 1; }
    // How many of the places 1 .. place - 1 hold lines after the middle (place >= 1).
    std::size_t AfterMiddleBefore(std::size_t place) const {
        return size_ % 2 == 0 ? place / 2 : (place - 1) / 2;
    }
    // The lines before the middle in the order they come out, round by round; none is empty.
    std::span<const Round> RoundsBeforeMiddle() const { return rounds_; }
    // The line at a place, worked out on its own.
    std::size_t LineAt(std::size_t place) const;

private:
    std::size_t size_;
    std::vector<Round> rounds_;  // about log2(size) of them
};

}  // namespace tavisk
