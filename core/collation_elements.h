// SPDX-License-Identifier: MIT
#pragma once
// The collation elements of a text as the collator itself reads them: the primary and
// secondary weights that its comparison at secondary strength looks at, in order.
#include <unicode/coleitr.h>

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "core/key_collator.h"

namespace tavisk {

struct CollationElement {
    std::uint32_t primary;    // 0: ignored at the first level
    std::uint16_t secondary;  // 0: ignored at the second level
};

// Two texts compare as their elements do: first the sequences of their non-zero primary
// weights, then the sequences of their non-zero secondary weights, each lexicographically
// with the shorter sequence first when one begins the other.
class CollationElementReader {
public:
    explicit CollationElementReader(const KeyCollator& collator);

    // Replaces `out` with the elements of `text`.
    void Read(std::u16string_view text, std::vector<CollationElement>& out);

private:
    std::unique_ptr<icu::CollationElementIterator> iterator_;
};

}  // namespace tavisk
