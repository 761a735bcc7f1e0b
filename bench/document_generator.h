// SPDX-License-Identifier: MIT
#pragma once
// Reproducible code page 932 documents for the benchmarks: lines of about 60 bytes mixing
// ASCII, half-width kana, hiragana, katakana and kanji, with keys (from byte column 10)
// spread in a chosen way.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tavisk::bench {

enum class KeyDistribution {
    Distinct,     // every line random
    Sixteen,      // 16 different keys behind random 9-byte heads
    Ten,          // 10 different keys behind random 9-byte heads
    TenHeads,     // keys that begin with one of 10 heads of 24 bytes, then random text
    OneHead,      // keys that all begin with the same 16 full-width characters, then random text
    AllEqual,     // every key empty: the column lies beyond every line
    Sorted,       // already in ascending key order
    Reversed,     // in descending key order
    SortedHalves  // two ascending halves, one after the other
};

inline constexpr std::int32_t KeyColumn = 10;

// The column that the distribution's keys start at: beyond every line for AllEqual.
std::int32_t ColumnFor(KeyDistribution distribution);

std::string_view NameOf(KeyDistribution distribution);
std::optional<KeyDistribution> DistributionNamed(std::string_view name);

// The document's bytes: `lines` lines, each ended by CR LF.
std::string GenerateDocument(std::size_t lines, KeyDistribution distribution,
                             std::uint64_t seed = 1);

}  // namespace tavisk::bench
