// SPDX-License-Identifier: MIT
#pragma once
// The pairs of code page 932 bytes that encoding writes as another pair: duplicate codes in
// their other form, which a line holding one takes on its way through the text. The filters on
// bytes look for them beside the search text's own bytes.
#include <bitset>
#include <cstdint>
#include <functional>
#include <vector>

#include "core/code_page_932.h"

namespace tavisk {

class OtherFormPairs {
public:
    // Every such pair, or only those that `counted` names, when it is given.
    explicit OtherFormPairs(const CodePage932& table,
                            const std::function<bool(unsigned lead, unsigned trail)>& counted = {});

    // A lead byte and a range of the trail bytes that make such pairs with it (and maybe a
    // few between them that do not).
    struct Lead {
        std::uint8_t lead;
        std::uint8_t firstTrail;
        std::uint8_t lastTrail;
    };
    const std::vector<Lead>& Leads() const { return leads_; }
    bool IsLead(unsigned char byte) const { return isLead_[byte]; }
    // Whether the two bytes from p on are such a pair, wherever they stand.
    bool At(const unsigned char* p) const { return pairs_[p[0] << 8 | p[1]]; }

private:
    std::bitset<256> isLead_;
    std::bitset<0x10000> pairs_;
    std::vector<Lead> leads_;
};

}  // namespace tavisk
