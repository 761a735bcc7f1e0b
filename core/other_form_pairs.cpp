// SPDX-License-Identifier: MIT
#include "core/other_form_pairs.h"

#include <array>

namespace tavisk {

OtherFormPairs::OtherFormPairs(const CodePage932& table,
                               const std::function<bool(unsigned lead, unsigned trail)>& counted) {
    // A range of trail bytes is broken where as many others lie between two as are compared
    // at once in a few instructions: fewer bytes of other characters match it.
    constexpr unsigned WidestGap = 16;
    for (const std::uint8_t lead : table.duplicateLeads) {
        for (unsigned trail = 0; trail <= 0xFF; ++trail) {
            const std::uint32_t pair = table.decoded[lead << 8 | trail];
            if (DecodedBytes(pair) != 2) continue;
            const std::array<char, 2>& form = table.form[DecodedUnit(pair)];
            const bool other = (static_cast<unsigned char>(form[0]) != lead ||
                                static_cast<unsigned char>(form[1]) != trail) &&
                               (!counted || counted(lead, trail));
            pairs_[lead << 8 | trail] = other;
            if (!other) continue;
            const auto trailByte = static_cast<std::uint8_t>(trail);
            if (isLead_[lead] && trail - leads_.back().lastTrail < WidestGap) {
                leads_.back().lastTrail = trailByte;
            } else {
                leads_.push_back({lead, trailByte, trailByte});
            }
            isLead_[lead] = true;
        }
    }
}

}  // namespace tavisk
