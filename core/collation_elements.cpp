// SPDX-License-Identifier: MIT
#include "core/collation_elements.h"

#include <unicode/tblcoll.h>

#include <stdexcept>

namespace tavisk {

CollationElementReader::CollationElementReader(const KeyCollator& collator) {
    const auto* rules = dynamic_cast<const icu::RuleBasedCollator*>(&collator.Icu());
    if (rules == nullptr) throw std::runtime_error("the Japanese collation has no rules");
    iterator_.reset(rules->createCollationElementIterator(icu::UnicodeString()));
}

void CollationElementReader::Read(std::u16string_view text, std::vector<CollationElement>& out) {
    out.clear();
    UErrorCode status = U_ZERO_ERROR;
    iterator_->setText(icu::UnicodeString(false, text.data(), static_cast<int32_t>(text.size())),
                       status);
    // The iterator hands out each element in the old 32-bit form: the upper half of the
    // primary weight, then the upper bytes of the secondary and tertiary weights. An element
    // whose weights do not fit is followed by a continuation (its low six bits set to 11 in
    // the top two) carrying the lower half of the primary and the lower secondary byte.
    const auto isContinuation = [](std::uint32_t e) { return (e & 0xC0) == 0xC0; };
    std::int32_t next = iterator_->next(status);
    while (next != icu::CollationElementIterator::NULLORDER && U_SUCCESS(status)) {
        const auto first = static_cast<std::uint32_t>(next);
        std::uint32_t primary = first & 0xFFFF0000u;
        std::uint32_t secondary = first & 0xFF00u;
        next = iterator_->next(status);
        if (next != icu::CollationElementIterator::NULLORDER &&
            isContinuation(static_cast<std::uint32_t>(next))) {
            const auto second = static_cast<std::uint32_t>(next);
            primary |= second >> 16;
            secondary |= (second >> 8) & 0xFFu;
            next = iterator_->next(status);
        }
        out.push_back({primary, static_cast<std::uint16_t>(secondary)});
    }
    if (U_FAILURE(status)) throw std::runtime_error("the collator could not read a key");
}

}  // namespace tavisk
