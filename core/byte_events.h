// SPDX-License-Identifier: MIT
#pragma once
// The byte search of the filters on code page 932 bytes: the places where a line may need its
// key decoded, found 64 at a time with the widest comparisons the processor has. They are where
// a search pattern may begin (its first and last byte are there) and, when the pairs are given,
// where a duplicate code in its other form may stand (its lead byte before a trail byte of its
// range).
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/byte_masks.h"
#include "core/code_page_932.h"
#include "core/other_form_pairs.h"
#include "core/simd_level.h"

namespace tavisk {

class ByteEvents {
public:
    // `otherForms` may be null: no duplicate codes are looked for then. Both it and `patterns`
    // must outlive the search. Levels wider than `widest` go unused (the tests compare the
    // levels); it is at most ChosenSimdLevel().
    ByteEvents(const std::vector<std::string>& patterns, const OtherFormPairs* otherForms,
               const CodePage932& table, SimdLevel widest = ChosenSimdLevel());

    // Bytes beyond the 64 places that a look at them reads.
    std::size_t Reach() const { return reach_; }

    // The events among 64 places, a bit a place.
    struct Found {
        std::uint64_t otherForms = 0;
        std::uint64_t patterns = 0;
    };
    // The first of the `blocks` runs of 64 places from p on that holds an event, and its
    // events; `blocks` when none does. p[0] .. p[64 * blocks - 1 + Reach()] are read.
    struct Next {
        std::size_t block;
        Found found;
    };
    Next FirstWithEvents(const unsigned char* p, std::size_t blocks) const;

    // Which of the 64 bytes from p on lie in the lead ranges: every lead byte, and the few
    // between them that begin no pair, whose rows hold no character. Looked at only where a
    // duplicate code's lead byte is found, most often as another character's trail byte.
    std::uint64_t InLeadRanges64(const unsigned char* p) const {
        return masks_.InRanges64(p, leadRanges_);
    }

    // Whether p, before which `readable` bytes lie, is an event of either kind: one place at a
    // time, near the end of the bytes.
    bool At(const unsigned char* p, std::size_t readable) const;

private:
    // The events among the 64 places from p on; p[0] .. p[63 + Reach()] are read.
    Found In64(const unsigned char* p) const;
    Found In64OneByOne(const unsigned char* p) const;
#if defined(TAVISK_SIMD_X86)
    template <class Lanes>
    void LanesAt(const unsigned char* p, Lanes (&found)[2]) const;
    [[gnu::target("avx2")]] Found In64Wide(const unsigned char* p) const;
    [[gnu::target("avx512bw")]] Found In64Widest(const unsigned char* p) const;
    [[gnu::target("avx512bw")]] Next FirstWithEventsWidest(const unsigned char* p,
                                                           std::size_t blocks) const;
    template <std::size_t LeadCount, std::size_t EndCount>
    [[gnu::target("avx512bw")]] Next FirstWithEventsOf(const unsigned char* p,
                                                       std::size_t blocks) const;
#endif

    static std::vector<ByteRange> LeadRangesOf(const CodePage932& table);

    // Bytes compared as signed lanes keep their order as unsigned ones with the top bit flipped.
    struct Lead {
        std::int8_t lead;
        std::int8_t firstTrail;  // biased, as the trail lanes are
        std::int8_t lastTrail;
    };
    struct Ends {
        std::int8_t first;
        std::int8_t last;
        std::size_t lastAt;
    };
    // The fewest and most lead and trail bytes of the pairs looked for, and whether the box
    // they make is small enough to pass over the places outside it first: a few pairs, such as
    // those that can stand in a search text's bytes, are far apart from the rest of the bytes.
    struct PairBox {
        bool small = false;
        std::uint8_t firstLead = 0;
        std::uint8_t lastLead = 0;
        std::uint8_t firstTrail = 0;
        std::uint8_t lastTrail = 0;
    };
    static PairBox PairBoxOf(const std::vector<OtherFormPairs::Lead>& leads);

    const std::vector<std::string>& patterns_;
    const OtherFormPairs* otherForms_;
    SimdLevel widest_;
    ByteMasks masks_;
    std::vector<ByteRange> leadRanges_;
    std::vector<Lead> leads_;
    PairBox box_;
    std::vector<Ends> ends_;
    std::size_t reach_ = 0;
};

}  // namespace tavisk
