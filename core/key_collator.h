// SPDX-License-Identifier: MIT
#pragma once
// The order of keys: Japanese collation that ignores case, width and kana type (ICU "ja" at
// secondary strength), with the empty key before every non-empty key.
#include <unicode/coll.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace tavisk {

class KeyCollator {
public:
    KeyCollator();

    // -1, 0 or +1 as `key` sorts before, with or after `other`.
    int Compare(std::u16string_view key, std::u16string_view other) const;

    // Appends the collator's sort key of a non-empty key to `out`: two keys compare as their
    // sort keys do bytewise. The empty key needs no sort key; it sorts before all of them.
    void AppendSortKey(std::u16string_view key, std::string& out) const;

    const icu::Collator& Icu() const { return *collator_; }

private:
    std::unique_ptr<icu::Collator> collator_;
};

}  // namespace tavisk
