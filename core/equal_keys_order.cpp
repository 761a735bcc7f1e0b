// SPDX-License-Identifier: MIT
#include "core/equal_keys_order.h"

namespace tavisk {

EqualKeysOrder::EqualKeysOrder(std::size_t size) : size_(size) {
    // The lines still in the circle, first, first + stride, ...; `skip` is 1 when the walk skips
    // the first of them, as it does when the first line after the middle comes out before any
    // line before it: after the middle, the steps' ranges are one line shorter at each place, so
    // the two kinds take turns from the parity of the size on.
    std::size_t first = 0;
    std::size_t stride = 1;
    std::size_t left = size == 0 ? 0 : Middle();
    std::size_t skip = size % 2 == 0 ? 1 : 0;
    while (left > 0) {
        const std::size_t taken = (left - skip + 1) / 2;
        if (taken > 0) rounds_.push_back({first + skip * stride, 2 * stride, taken});
        // The walk goes on around the circle: after `left` lines it skips where it took.
        const std::size_t nextSkip = (skip + left) % 2;
        first += (1 - skip) * stride;
        stride *= 2;
        left -= taken;
        skip = nextSkip;
    }
}

std::size_t EqualKeysOrder::LineAt(std::size_t place) const {
    if (place == 0) return Middle();
    const std::size_t after = AfterMiddleBefore(place);
    if (AfterMiddle(place)) return Middle() + 1 + after;
    std::size_t j = place - 1 - after;
    for (const Round& round : rounds_) {
        if (j < round.count) return round.first + j * round.stride;
        j -= round.count;
    }
    return size_;  // beyond the last place
}

}  // namespace tavisk
