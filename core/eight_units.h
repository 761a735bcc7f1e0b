// SPDX-License-Identifier: MIT
#pragma once
// Eight UTF-16 code units compared at once, for the scans over a whole text: which of the
// eight from p on are something, a bit a unit (bit k for p[k]). Sixteen bytes are one SSE2
// register, so the wider levels of simd_level.h have nothing to add here, and the choice is
// made when the engine is built: SSE2 on x86-64, the scalar version elsewhere and in a build
// made with TAVISK_SCALAR_SIMD=ON. Both are compiled on x86-64, for the tests to compare.
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "core/simd_level.h"

#if defined(TAVISK_SIMD_X86)
#include <emmintrin.h>
#endif

namespace tavisk {

struct ScalarEightUnits {
    template <class Test>
    static unsigned EachOf8(const char16_t* p, Test&& test) {
        unsigned found = 0;
        for (unsigned k = 0; k < 8; ++k) found |= unsigned{test(p[k])} << k;
        return found;
    }
    // The units that are `unit`.
    static unsigned Equal(const char16_t* p, char16_t unit) {
        return EachOf8(p, [&](char16_t u) { return u == unit; });
    }
    // The units that have any of `bits` set.
    static unsigned WithAnyOf(const char16_t* p, char16_t bits) {
        return EachOf8(p, [&](char16_t u) { return (u & bits) != 0; });
    }
    // The units whose `bits` are those of `value`.
    static unsigned MaskedEqual(const char16_t* p, char16_t bits, char16_t value) {
        return EachOf8(p, [&](char16_t u) { return (u & bits) == value; });
    }
    // How many of the `count` units from p on are `unit`.
    static std::size_t Count(const char16_t* p, std::size_t count, char16_t unit) {
        return static_cast<std::size_t>(std::count(p, p + count, unit));
    }
};

#if defined(TAVISK_SIMD_X86)
struct Sse2EightUnits {
    static __m128i Load(const char16_t* p) {
        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    }
    static __m128i Splat(char16_t unit) { return _mm_set1_epi16(static_cast<short>(unit)); }
    // One bit a unit of a comparison's lanes, which are all ones or all zeros.
    static unsigned Bits(__m128i lanes) {
        return static_cast<unsigned>(_mm_movemask_epi8(_mm_packs_epi16(lanes, lanes))) & 0xFF;
    }
    static unsigned Equal(const char16_t* p, char16_t unit) {
        return Bits(_mm_cmpeq_epi16(Load(p), Splat(unit)));
    }
    static unsigned WithAnyOf(const char16_t* p, char16_t bits) {
        return ~MaskedEqual(p, bits, 0) & 0xFF;
    }
    static unsigned MaskedEqual(const char16_t* p, char16_t bits, char16_t value) {
        return Bits(_mm_cmpeq_epi16(_mm_and_si128(Load(p), Splat(bits)), Splat(value)));
    }
    static std::size_t Count(const char16_t* p, std::size_t count, char16_t unit) {
        const char16_t* const end = p + count;
        const __m128i wanted = Splat(unit);
        std::size_t found = 0;
        while (end - p >= 8) {
            // Each lane counts up to 0xFFFF units before they are added up: a true lane is all
            // ones, so it is taken away.
            __m128i lanes = _mm_setzero_si128();
            for (int steps = 0; steps < 0xFFFF && end - p >= 8; ++steps, p += 8) {
                lanes = _mm_sub_epi16(lanes, _mm_cmpeq_epi16(Load(p), wanted));
            }
            alignas(16) std::uint16_t counts[8];
            _mm_store_si128(reinterpret_cast<__m128i*>(counts), lanes);
            for (const std::uint16_t lane : counts) found += lane;
        }
        return found + ScalarEightUnits::Count(p, static_cast<std::size_t>(end - p), unit);
    }
};
#endif

#if defined(TAVISK_SIMD_X86) && !defined(TAVISK_SCALAR_SIMD)
using EightUnits = Sse2EightUnits;
#else
using EightUnits = ScalarEightUnits;
#endif

}  // namespace tavisk
