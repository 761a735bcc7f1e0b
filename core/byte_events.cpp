// SPDX-License-Identifier: MIT
#include "core/byte_events.h"

#include <algorithm>
#include <array>
#include <cstring>

#if defined(TAVISK_SIMD_X86)
#include <immintrin.h>
#endif

namespace tavisk {
namespace {

// Searches runs of 64 bytes and gives two bit masks per run, one for duplicate-code pairs and one
// for patterns, with bit k standing for the byte k places on. The constructor turns pairs and
// patterns into small comparison tables and works out how far past a run they read.
// FirstWithEvents then walks the runs by the route the SIMD level allows, and At answers for a
// single place near the end. The routes differ in speed only, so a change to one comparison must
// be made in each of them. Trail bounds are stored with the top bit flipped for signed comparison,
// and the AVX-512 code flips them back.
std::int8_t Biased(std::uint8_t byte) { return static_cast<std::int8_t>(byte ^ 0x80); }

#if defined(TAVISK_SIMD_X86)
// SIMD lanes: sixteen (SSE2) or thirty-two (AVX2) bytes compared at once; a comparison gives
// all ones where it holds.
using Lanes16 = std::int8_t __attribute__((vector_size(16)));
using Lanes32 = std::int8_t __attribute__((vector_size(32)));

// Takes the top bit of each lane, lane i to bit i, so the lanes must be all ones or all zeros, as
// comparisons leave them.
std::uint16_t Bits(Lanes16 lanes) {
    return static_cast<std::uint16_t>(_mm_movemask_epi8(__m128i(lanes)));
}

[[gnu::target("avx2")]] std::uint64_t Bits(Lanes32 low, Lanes32 high) {
    // The cast to 32 bits comes before the widening: the mask is a signed int, and a hit in lane
    // 31 would otherwise spread its sign over the upper half.
    return std::uint64_t{static_cast<std::uint32_t>(_mm256_movemask_epi8(__m256i(high)))} << 32 |
           static_cast<std::uint32_t>(_mm256_movemask_epi8(__m256i(low)));
}
#endif

}  // namespace

// Each pattern must hold at least one byte, since its front, its back and its size less one are
// taken. The level is settled before masks_ is built from it, which relies on widest_ being
// declared first.
ByteEvents::ByteEvents(const std::vector<std::string>& patterns, const OtherFormPairs* otherForms,
                       const CodePage932& table, SimdLevel widest)
    : patterns_(patterns),
      otherForms_(otherForms),
      widest_(std::min(widest, ChosenSimdLevel())),
      masks_(widest_),
      leadRanges_(LeadRangesOf(table)) {
    // Stands in when no pairs are given, so that leads_ stays empty and the trail bytes are never
    // loaded.
    const std::vector<OtherFormPairs::Lead> none;
    for (const OtherFormPairs::Lead& lead : otherForms ? otherForms->Leads() : none) {
        // The lead byte is stored unflipped because it is compared for equality only; the trail
        // bounds need an order. A trail of 0x40 becomes -64 and 0xFC becomes 124, so signed
        // comparison ranks them as the unsigned bytes.
        leads_.push_back(
            {static_cast<std::int8_t>(lead.lead), Biased(lead.firstTrail), Biased(lead.lastTrail)});
        // The place at 63 looks at its trail byte at 64, one beyond the run.
        reach_ = 1;
    }
    if (otherForms != nullptr) box_ = PairBoxOf(otherForms->Leads());
    for (const std::string& pattern : patterns) {
        ends_.push_back({static_cast<std::int8_t>(pattern.front()),
                         static_cast<std::int8_t>(pattern.back()), pattern.size() - 1});
        // A pattern of 4 bytes has its last byte 3 places on, so place 63 reads p[66] and the
        // reach is at least 3.
        reach_ = std::max(reach_, pattern.size() - 1);
    }
}

// Gives the smallest rectangle of lead and trail bytes that covers the ranges of all the leads. It
// may also cover pairs that are not looked for, so it can only rule places out; the exact
// comparisons still follow.
ByteEvents::PairBox ByteEvents::PairBoxOf(const std::vector<OtherFormPairs::Lead>& leads) {
    // Beyond this many pairs of bytes the box holds most pairs of Japanese text's bytes, and
    // looking at it first would only add to the comparisons.
    constexpr int MostPairsInSmallBox = 1024;
    // With a single lead the box would be that lead's own range, and testing it first would save
    // nothing.
    if (leads.size() < 2) return {};
    // The bounds start inverted, so the first lead sets all four.
    PairBox box{false, 0xFF, 0, 0xFF, 0};
    for (const OtherFormPairs::Lead& lead : leads) {
        box.firstLead = std::min(box.firstLead, lead.lead);
        box.lastLead = std::max(box.lastLead, lead.lead);
        box.firstTrail = std::min(box.firstTrail, lead.firstTrail);
        box.lastTrail = std::max(box.lastTrail, lead.lastTrail);
    }
    // Worked out as int, so the product does not wrap at a byte. Four lead bytes with trails 0x40
    // to 0xFC make 4 * 189 = 756 pairs, a small box; six make 1134, which is not.
    box.small = (box.lastLead - box.firstLead + 1) * (box.lastTrail - box.firstTrail + 1) <=
                MostPairsInSmallBox;
    return box;
}

ByteEvents::Next ByteEvents::FirstWithEvents(const unsigned char* p, std::size_t blocks) const {
#if defined(TAVISK_SIMD_X86)
    if (widest_ == SimdLevel::Avx512) return FirstWithEventsWidest(p, blocks);
#endif
    for (std::size_t block = 0; block < blocks; ++block) {
        const Found found = In64(p + 64 * block);
        if ((found.otherForms | found.patterns) != 0) return {block, found};
    }
    // A block equal to `blocks` tells the caller that nothing was found; the masks are empty then.
    return {blocks, {}};
}

// `readable` must be at least 1 when pairs are given, as p[0] is looked at before the count is. A
// true answer for a pattern means only that its ends fit: "abc" is also reported at "axc", so the
// caller has to compare the rest.
bool ByteEvents::At(const unsigned char* p, std::size_t readable) const {
    if (otherForms_ != nullptr && otherForms_->IsLead(p[0]) && readable >= 2 &&
        otherForms_->At(p)) {
        return true;
    }
    // The length is tested first, which keeps the look at the last byte within the readable bytes.
    return std::any_of(patterns_.begin(), patterns_.end(), [&](const std::string& pattern) {
        return pattern.size() <= readable && p[0] == static_cast<unsigned char>(pattern[0]) &&
               p[pattern.size() - 1] == static_cast<unsigned char>(pattern.back());
    });
}

ByteEvents::Found ByteEvents::In64(const unsigned char* p) const {
#if defined(TAVISK_SIMD_X86)
    if (widest_ >= SimdLevel::Avx2) return In64Wide(p);
    if (widest_ == SimdLevel::Sse2) {
        Found found;
        // Four runs of 16 lanes fill the masks: lane 5 of the run at 32 becomes bit 37.
        for (unsigned k = 0; k < 64; k += 16) {
            Lanes16 lanes[2];
            LanesAt(p + k, lanes);
            found.otherForms |= std::uint64_t{Bits(lanes[0])} << k;
            found.patterns |= std::uint64_t{Bits(lanes[1])} << k;
        }
        return found;
    }
#endif
    return In64OneByOne(p);
}

// The portable version: each place on its own, with the comparisons of the lanes.
ByteEvents::Found ByteEvents::In64OneByOne(const unsigned char* p) const {
    Found found;
    for (unsigned k = 0; k < 64; ++k) {
        const auto byte = static_cast<std::int8_t>(p[k]);
        bool otherForm = false;
        // Without leads the reach may be 0, and p[64] must then not be read.
        if (!leads_.empty()) {
            const std::int8_t trail = Biased(p[k + 1]);
            for (const Lead& lead : leads_) {
                otherForm |=
                    byte == lead.lead && trail >= lead.firstTrail && trail <= lead.lastTrail;
            }
        }
        bool pattern = false;
        for (const Ends& ends : ends_) {
            pattern |=
                byte == ends.first && static_cast<std::int8_t>(p[k + ends.lastAt]) == ends.last;
        }
        found.otherForms |= std::uint64_t{otherForm} << k;
        found.patterns |= std::uint64_t{pattern} << k;
    }
    return found;
}

// Static because the constructor calls it while the members are still being initialised.
std::vector<ByteRange> ByteEvents::LeadRangesOf(const CodePage932& table) {
    std::vector<ByteRange> ranges;
    for (const auto& [first, last] : table.leadRanges) ranges.push_back({first, last});
    return ranges;
}

#if defined(TAVISK_SIMD_X86)
// The events among the bytes from p on, one lane a byte, in the order of Found's masks.
// Written once for both widths: the compiler gives each caller the instructions of its own
// width.
template <class Lanes>
[[gnu::always_inline]] inline void ByteEvents::LanesAt(const unsigned char* p,
                                                       Lanes (&found)[2]) const {
    Lanes bytes;
    // Copied with memcpy because p need not be aligned to the lane width.
    std::memcpy(&bytes, p, sizeof bytes);
    Lanes& otherForms = found[0];
    Lanes& patterns = found[1];
    otherForms = Lanes{};
    patterns = Lanes{};
    // Also guards the load from p + 1, whose last byte lies beyond the run and is covered by the
    // reach only when there are leads.
    if (!leads_.empty()) {
        // A lead byte is an event only before a trail byte of its range: most bytes equal to
        // one are trail bytes of other characters, before any byte.
        Lanes trails;
        std::memcpy(&trails, p + 1, sizeof trails);
        // Flips the top bit to match the stored bounds: the lanes compare as signed, where 0x9F
        // would otherwise rank below 0x40.
        trails ^= static_cast<std::int8_t>(0x80);
        for (const Lead& lead : leads_) {
            otherForms |=
                (bytes == lead.lead) & (trails >= lead.firstTrail) & (trails <= lead.lastTrail);
        }
    }
    for (const Ends& ends : ends_) {
        Lanes lasts;
        // Loading from lastAt bytes further on lines up both ends in one lane: for a pattern of 3
        // bytes, lane 10 compares p[10] and p[12]. A one-byte pattern loads the same bytes again.
        std::memcpy(&lasts, p + ends.lastAt, sizeof lasts);
        patterns |= (bytes == ends.first) & (lasts == ends.last);
    }
}

[[gnu::target("avx2")]] ByteEvents::Found ByteEvents::In64Wide(const unsigned char* p) const {
    Lanes32 low[2];
    Lanes32 high[2];
    LanesAt(p, low);
    LanesAt(p + 32, high);
    return {Bits(low[0], high[0]), Bits(low[1], high[1])};
}

// All 64 places at once, each comparison giving one bit a place, and each comparing only
// where the one before it held.
[[gnu::target("avx512bw")]] ByteEvents::Found ByteEvents::In64Widest(const unsigned char* p) const {
    const __m512i bytes = _mm512_loadu_si512(p);
    Found found;
    if (!leads_.empty()) {
        const __m512i trails = _mm512_loadu_si512(p + 1);
        for (const Lead& lead : leads_) {
            const __mmask64 at = _mm512_cmpeq_epi8_mask(bytes, _mm512_set1_epi8(lead.lead));
            // These comparisons are unsigned, so the stored bound gets its top bit back and the
            // trails are used as loaded.
            const __mmask64 from = _mm512_mask_cmpge_epu8_mask(
                at, trails, _mm512_set1_epi8(static_cast<char>(lead.firstTrail ^ 0x80)));
            found.otherForms |= _mm512_mask_cmple_epu8_mask(
                from, trails, _mm512_set1_epi8(static_cast<char>(lead.lastTrail ^ 0x80)));
        }
    }
    for (const Ends& ends : ends_) {
        const __mmask64 first = _mm512_cmpeq_epi8_mask(bytes, _mm512_set1_epi8(ends.first));
        found.patterns |= _mm512_mask_cmpeq_epi8_mask(first, _mm512_loadu_si512(p + ends.lastAt),
                                                      _mm512_set1_epi8(ends.last));
    }
    return found;
}

// The bytes compared with are set in every lane once for all the blocks, held in
// registers by a loop made for the number of leads and patterns (those of most searches).
[[gnu::target("avx512bw")]] ByteEvents::Next ByteEvents::FirstWithEventsWidest(
    const unsigned char* p, std::size_t blocks) const {
    using Loop = Next (ByteEvents::*)(const unsigned char*, std::size_t) const;
    // Up to four patterns: the forms of a letter that a folding filter looks for.
    static constexpr Loop Loops[][4] = {
        {&ByteEvents::FirstWithEventsOf<0, 1>, &ByteEvents::FirstWithEventsOf<0, 2>,
         &ByteEvents::FirstWithEventsOf<0, 3>, &ByteEvents::FirstWithEventsOf<0, 4>},
        {&ByteEvents::FirstWithEventsOf<1, 1>, &ByteEvents::FirstWithEventsOf<1, 2>,
         &ByteEvents::FirstWithEventsOf<1, 3>, &ByteEvents::FirstWithEventsOf<1, 4>},
        {&ByteEvents::FirstWithEventsOf<2, 1>, &ByteEvents::FirstWithEventsOf<2, 2>,
         &ByteEvents::FirstWithEventsOf<2, 3>, &ByteEvents::FirstWithEventsOf<2, 4>},
        {&ByteEvents::FirstWithEventsOf<3, 1>, &ByteEvents::FirstWithEventsOf<3, 2>,
         &ByteEvents::FirstWithEventsOf<3, 3>, &ByteEvents::FirstWithEventsOf<3, 4>},
        {&ByteEvents::FirstWithEventsOf<4, 1>, &ByteEvents::FirstWithEventsOf<4, 2>,
         &ByteEvents::FirstWithEventsOf<4, 3>, &ByteEvents::FirstWithEventsOf<4, 4>},
        {&ByteEvents::FirstWithEventsOf<5, 1>, &ByteEvents::FirstWithEventsOf<5, 2>,
         &ByteEvents::FirstWithEventsOf<5, 3>, &ByteEvents::FirstWithEventsOf<5, 4>},
        {&ByteEvents::FirstWithEventsOf<6, 1>, &ByteEvents::FirstWithEventsOf<6, 2>,
         &ByteEvents::FirstWithEventsOf<6, 3>, &ByteEvents::FirstWithEventsOf<6, 4>},
    };
    // Rows stand for 0 to 6 leads and columns for 1 to 4 patterns, so two leads and one pattern
    // take Loops[2][0]. Other counts, no patterns among them, go through the general loop below.
    if (leads_.size() < std::size(Loops) && !ends_.empty() && ends_.size() <= std::size(Loops[0])) {
        return (this->*Loops[leads_.size()][ends_.size() - 1])(p, blocks);
    }
    for (std::size_t block = 0; block < blocks; ++block, p += 64) {
        const Found found = In64Widest(p);
        if ((found.otherForms | found.patterns) != 0) return {block, found};
    }
    return {blocks, {}};
}

// LeadCount and EndCount must equal the sizes of leads_ and ends_: they alone bound the loops
// here, so a larger count would read past the vectors and a smaller one would miss events.
template <std::size_t LeadCount, std::size_t EndCount>
[[gnu::target("avx512bw")]] ByteEvents::Next ByteEvents::FirstWithEventsOf(
    const unsigned char* p, std::size_t blocks) const {
    constexpr std::size_t Leads = std::max<std::size_t>(LeadCount, 1);  // no empty array
    __m512i leadBytes[Leads];
    __m512i firstTrails[Leads];
    __m512i lastTrails[Leads];
#pragma GCC unroll 8
    for (std::size_t k = 0; k < LeadCount; ++k) {
        leadBytes[k] = _mm512_set1_epi8(leads_[k].lead);
        firstTrails[k] = _mm512_set1_epi8(static_cast<char>(leads_[k].firstTrail ^ 0x80));
        lastTrails[k] = _mm512_set1_epi8(static_cast<char>(leads_[k].lastTrail ^ 0x80));
    }
    __m512i firsts[EndCount];
    __m512i lasts[EndCount];
    std::array<std::size_t, EndCount> lastAts;
#pragma GCC unroll 8
    for (std::size_t k = 0; k < EndCount; ++k) {
        firsts[k] = _mm512_set1_epi8(ends_[k].first);
        lasts[k] = _mm512_set1_epi8(ends_[k].last);
        lastAts[k] = ends_[k].lastAt;
    }
    // Every pair looked for lies inside the box, so masking with it loses no event.
    const bool boxed = LeadCount >= 2 && box_.small;
    // The box holds plain unsigned bytes, unlike the lead table, so its bounds need no flip.
    const __m512i boxBounds[] = {_mm512_set1_epi8(static_cast<char>(box_.firstLead)),
                                 _mm512_set1_epi8(static_cast<char>(box_.lastLead)),
                                 _mm512_set1_epi8(static_cast<char>(box_.firstTrail)),
                                 _mm512_set1_epi8(static_cast<char>(box_.lastTrail))};
    for (std::size_t block = 0; block < blocks; ++block, p += 64) {
        const __m512i bytes = _mm512_loadu_si512(p);
        Found found;
        if constexpr (LeadCount > 0) {
            const __m512i trails = _mm512_loadu_si512(p + 1);
            // The places where a pair of the box begins, or all of them.
            __mmask64 inBox = ~__mmask64{0};
            if (boxed) {
                inBox = _mm512_mask_cmple_epu8_mask(_mm512_cmpge_epu8_mask(bytes, boxBounds[0]),
                                                    bytes, boxBounds[1]);
                inBox = _mm512_mask_cmpge_epu8_mask(inBox, trails, boxBounds[2]);
                inBox = _mm512_mask_cmple_epu8_mask(inBox, trails, boxBounds[3]);
            }
#pragma GCC unroll 8
            // A block with no place in the box skips the lead comparisons altogether. Without a
            // box the mask stays all ones and each lead is compared.
            for (std::size_t k = 0; k < LeadCount && inBox != 0; ++k) {
                const __mmask64 at = _mm512_mask_cmpeq_epi8_mask(inBox, bytes, leadBytes[k]);
                const __mmask64 from = _mm512_mask_cmpge_epu8_mask(at, trails, firstTrails[k]);
                found.otherForms |= _mm512_mask_cmple_epu8_mask(from, trails, lastTrails[k]);
            }
        }
#pragma GCC unroll 8
        for (std::size_t k = 0; k < EndCount; ++k) {
            const __mmask64 first = _mm512_cmpeq_epi8_mask(bytes, firsts[k]);
            // The patterns are not held to the box, which describes the pairs only.
            found.patterns |=
                _mm512_mask_cmpeq_epi8_mask(first, _mm512_loadu_si512(p + lastAts[k]), lasts[k]);
        }
        if ((found.otherForms | found.patterns) != 0) return {block, found};
    }
    return {blocks, {}};
}

#endif

}  // namespace tavisk
