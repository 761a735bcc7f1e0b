#pragma once
// Collation ranks of keys: integers that order as the keys do, equal keys sharing one rank,
// so that a sort can compare integers instead of strings.
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace tavisk {

// ranks[i] orders as keys[i] does under KeyCollator. The empty key has rank 0. The work is
// split over `threads` threads (0: as many as pay).
std::vector<std::uint32_t> RankKeys(std::span<const std::u16string_view> keys,
                                    std::size_t threads = 0);

}  // namespace tavisk
