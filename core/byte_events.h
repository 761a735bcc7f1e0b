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

#include "core/code_page_932.h"
#include "core/other_form_pairs.h"

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#define TAVISK_FILTER_X86 1
#endif

namespace tavisk {

// How many bytes the search compares at once: SSE2, AVX2 or AVX-512 lanes.
enum class LaneWidth { Bytes16, Bytes32, Bytes64 };
// The widest that this processor has.
LaneWidth WidestLanes();

class ByteEvents {
public:
    // `otherForms` may be null: no duplicate codes are looked for then. Both it and `patterns`
    // must outlive the search. Lanes wider than `widest` go unused (the tests compare the
    // widths); it is at most WidestLanes().
    ByteEvents(const std::vector<std::string>& patterns, const OtherFormPairs* otherForms,
               const CodePage932& table, LaneWidth widest = WidestLanes());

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
    std::uint64_t InLeadRanges64(const unsigned char* p) const;

    // Whether p, before which `readable` bytes lie, is an event of either kind: one place at a
    // time, near the end of the bytes.
    bool At(const unsigned char* p, std::size_t readable) const;

private:
    // The events among the 64 places from p on; p[0] .. p[63 + Reach()] are read.
    Found In64(const unsigned char* p) const;
    template <class Lanes>
    void LanesAt(const unsigned char* p, Lanes (&found)[2]) const;
#if defined(TAVISK_FILTER_X86)
    [[gnu::target("avx2")]] Found In64Wide(const unsigned char* p) const;
    [[gnu::target("avx512bw")]] Found In64Widest(const unsigned char* p) const;
    [[gnu::target("avx512bw")]] Next FirstWithEventsWidest(const unsigned char* p,
                                                           std::size_t blocks) const;
    template <std::size_t LeadCount, std::size_t EndCount>
    [[gnu::target("avx512bw")]] Next FirstWithEventsOf(const unsigned char* p,
                                                       std::size_t blocks) const;
    [[gnu::target("avx512bw")]] std::uint64_t InLeadRanges64Widest(const unsigned char* p) const;
#endif

    // A byte b is in the range first..last when b - first, wrapping, is at most last - first.
    struct LeadRange {
        std::int8_t first;
        std::int8_t biasedSpan;  // last - first, biased as the lanes compared with it are
    };
    static std::vector<LeadRange> LeadRangesOf(const CodePage932& table);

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
    const std::vector<std::string>& patterns_;
    const OtherFormPairs* otherForms_;
    LaneWidth widest_;
    std::vector<LeadRange> leadRanges_;
    std::vector<Lead> leads_;
    std::vector<Ends> ends_;
    std::size_t reach_ = 0;
};

}  // namespace tavisk
