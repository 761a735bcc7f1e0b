// SPDX-License-Identifier: MIT
#pragma once
// A collation table read by the build and compiled into the program, with what it was read
// from. A run uses it only where its own ICU and collation are the same; elsewhere it reads
// the table from the collator itself, so that results are always the collator's.
#include <array>
#include <cstdint>

#include "core/collation_table.h"
#include "core/key_collator.h"

namespace tavisk {

// The version of ICU and the version of the collator's rules and data (which changes with
// every change of the Japanese tailoring or of the root collation under it).
struct CollationSource {
    std::array<std::uint8_t, 4> icu{};
    std::array<std::uint8_t, 4> collator{};
    bool operator==(const CollationSource&) const = default;
};

CollationSource SourceOf(const KeyCollator& collator);

struct CompiledCollationTable {
    CollationSource source;
    CollationTableContents contents;
};

}  // namespace tavisk
