#pragma once
// Collation ranks of keys: small integers that order as the keys do under KeyCollator, equal
// keys sharing one rank, so that a sort can compare integers instead of strings.
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace tavisk {

// ranks[i] orders as keys[i] does; the ranks are dense from 0 (the smallest key) up.
std::vector<std::uint32_t> RankKeys(std::span<const std::u16string_view> keys);

}  // namespace tavisk
