// SPDX-License-Identifier: MIT
#include "core/key_collator.h"

#include <stdexcept>

namespace tavisk {

// Orders keys by ICU's Japanese collation, either directly in Compare or through the bytes that
// AppendSortKey writes, both at the strength set in the constructor. Construction throws when ICU
// gives no collator, so the methods use collator_ without a check.
KeyCollator::KeyCollator() {
    UErrorCode status = U_ZERO_ERROR;
    collator_.reset(icu::Collator::createInstance(icu::Locale("ja"), status));
    if (U_FAILURE(status) || !collator_) {
        throw std::runtime_error(std::string("the Japanese collation is not available: ") +
                                 u_errorName(status));
    }
    // Secondary strength: letters that differ only in case, width or kana type are equal.
    collator_->setStrength(icu::Collator::SECONDARY);
}

int KeyCollator::Compare(std::u16string_view key, std::u16string_view other) const {
    if (key.empty() || other.empty()) {
        // An empty key against a non-empty one gives 0 - 1 = -1, and two empty keys give 0.
        return static_cast<int>(!key.empty()) - static_cast<int>(!other.empty());
    }
    UErrorCode status = U_ZERO_ERROR;
    const UCollationResult result =
        collator_->compare(key.data(), static_cast<int32_t>(key.size()), other.data(),
                           static_cast<int32_t>(other.size()), status);
    return static_cast<int>(result);
}

void KeyCollator::AppendSortKey(std::u16string_view key, std::string& out) const {
    const auto length = static_cast<int32_t>(key.size());
    const std::size_t start = out.size();
    // A first guess at the room: a key of 3 code units gets 64 + 12 = 76 bytes.
    out.resize(start + 64 + key.size() * 4);
    for (;;) {
        const auto room = static_cast<int32_t>(out.size() - start);
        const int32_t needed = collator_->getSortKey(
            key.data(), length, reinterpret_cast<std::uint8_t*>(out.data() + start), room);
        if (needed <= room) {
            // The sort key ends with a zero byte, which adds nothing to its order.
            out.resize(start + static_cast<std::size_t>(needed) - 1);
            return;
        }
        // getSortKey returns the full length even when the room is too small, so the next call has
        // enough.
        out.resize(start + static_cast<std::size_t>(needed));
    }
}

}  // namespace tavisk
