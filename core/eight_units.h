// SPDX-License-Identifier: MIT
#pragma once
// Eight UTF-16 code units compared at once, for the scans over a whole document.
#include <cstdint>
#include <cstring>

namespace tavisk {

// The eight lanes of a comparison are all ones where it holds and zero where it does not.
using EightUnits = std::uint16_t __attribute__((vector_size(16)));

inline EightUnits EightAt(const char16_t* p) {
    EightUnits units;
    std::memcpy(&units, p, sizeof units);
    return units;
}

inline bool AnyLane(EightUnits lanes) {
    std::uint64_t halves[2];
    std::memcpy(halves, &lanes, sizeof halves);
    return (halves[0] | halves[1]) != 0;
}

}  // namespace tavisk
