// SPDX-License-Identifier: MIT
#include "core/byte_masks.h"

#include <bit>

#if defined(TAVISK_SIMD_X86)
#include <immintrin.h>
#endif

namespace tavisk {
namespace {

// A byte b is in the range first..last when b - first, wrapping, is at most last - first.
bool InRange(unsigned char b, ByteRange range) {
    return static_cast<std::uint8_t>(b - range.first) <=
           static_cast<std::uint8_t>(range.last - range.first);
}

template <class Test>
std::uint64_t EachOf64(const unsigned char* p, Test&& test) {
    std::uint64_t found = 0;
    for (unsigned k = 0; k < 64; ++k) found |= std::uint64_t{test(p[k])} << k;
    return found;
}

// The places of a one- or two-byte pattern, 64 bytes at a time with `equal`, which each level's
// version makes inline: one call covers the whole search. A two-byte pattern may straddle two
// blocks: the byte after a block counts for the first byte at the block's end.
template <class Equal>
[[gnu::always_inline]] inline ByteMasks::PlacesFound PlacesOfWith(
    Equal&& equal, const unsigned char* p, std::size_t size, std::size_t from,
    std::string_view pattern, std::size_t offset, std::size_t* out, std::size_t room) {
    constexpr std::size_t Block = 64;
    const auto first = static_cast<unsigned char>(pattern[0]);
    const bool pair = pattern.size() == 2;
    const auto second = static_cast<unsigned char>(pattern.back());
    std::size_t* const end = out + room;
    std::size_t at = from;
    for (; at + Block < size && end - out >= std::ptrdiff_t{Block}; at += Block) {
        std::uint64_t found = equal(p + at, first);
        if (pair) {
            found &= equal(p + at, second) >> 1 | std::uint64_t{p[at + Block] == second}
                                                      << (Block - 1);
        }
        for (; found != 0; found &= found - 1) {
            *out++ = offset + at + static_cast<std::size_t>(std::countr_zero(found));
        }
    }
    if (at + Block < size || end - out < std::ptrdiff_t{Block}) return {at, out};
    for (; at < size; ++at) {
        if (p[at] == first && (!pair || (at + 1 < size && p[at + 1] == second))) {
            *out++ = offset + at;
        }
    }
    return {size, out};
}

namespace scalar {

std::uint64_t Equal64(const unsigned char* p, unsigned char byte) {
    return EachOf64(p, [&](unsigned char b) { return b == byte; });
}

std::uint64_t InRanges64(const unsigned char* p, const ByteRange* ranges, std::size_t count) {
    return EachOf64(p, [&](unsigned char b) {
        for (std::size_t k = 0; k < count; ++k) {
            if (ranges[k].first <= ranges[k].last && InRange(b, ranges[k])) return true;
        }
        return false;
    });
}

std::uint64_t AnyOf64(const unsigned char* p, const unsigned char* bytes, std::size_t count) {
    return EachOf64(p, [&](unsigned char b) {
        for (std::size_t k = 0; k < count; ++k) {
            if (b == bytes[k]) return true;
        }
        return false;
    });
}

ByteMasks::PlacesFound PlacesOf(const unsigned char* p, std::size_t size, std::size_t from,
                                std::string_view pattern, std::size_t offset, std::size_t* out,
                                std::size_t room) {
    return PlacesOfWith(Equal64, p, size, from, pattern, offset, out, room);
}

}  // namespace scalar

#if defined(TAVISK_SIMD_X86)
namespace sse2 {

__m128i Splat(unsigned char byte) { return _mm_set1_epi8(static_cast<char>(byte)); }
__m128i Load(const unsigned char* p) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}
std::uint64_t Bits(__m128i lanes, unsigned k) {
    return std::uint64_t{static_cast<std::uint16_t>(_mm_movemask_epi8(lanes))} << k;
}
// The lanes in the range: those that `last - first` taken from (stopping at 0) leaves 0.
__m128i InRange(__m128i bytes, ByteRange range) {
    const __m128i from = _mm_sub_epi8(bytes, Splat(range.first));
    return _mm_cmpeq_epi8(_mm_subs_epu8(from, Splat(range.last - range.first)),
                          _mm_setzero_si128());
}

std::uint64_t Equal64(const unsigned char* p, unsigned char byte) {
    const __m128i wanted = Splat(byte);
    std::uint64_t found = 0;
    for (unsigned k = 0; k < 64; k += 16) found |= Bits(_mm_cmpeq_epi8(Load(p + k), wanted), k);
    return found;
}

std::uint64_t InRanges64(const unsigned char* p, const ByteRange* ranges, std::size_t count) {
    std::uint64_t found = 0;
    for (unsigned k = 0; k < 64; k += 16) {
        const __m128i bytes = Load(p + k);
        __m128i in = _mm_setzero_si128();
        for (std::size_t r = 0; r < count; ++r) {
            if (ranges[r].first <= ranges[r].last) in = _mm_or_si128(in, InRange(bytes, ranges[r]));
        }
        found |= Bits(in, k);
    }
    return found;
}

std::uint64_t AnyOf64(const unsigned char* p, const unsigned char* bytes, std::size_t count) {
    std::uint64_t found = 0;
    for (unsigned k = 0; k < 64; k += 16) {
        const __m128i lanes = Load(p + k);
        __m128i any = _mm_setzero_si128();
        for (std::size_t b = 0; b < count; ++b) {
            any = _mm_or_si128(any, _mm_cmpeq_epi8(lanes, Splat(bytes[b])));
        }
        found |= Bits(any, k);
    }
    return found;
}

ByteMasks::PlacesFound PlacesOf(const unsigned char* p, std::size_t size, std::size_t from,
                                std::string_view pattern, std::size_t offset, std::size_t* out,
                                std::size_t room) {
    return PlacesOfWith(Equal64, p, size, from, pattern, offset, out, room);
}

}  // namespace sse2

namespace avx2 {

[[gnu::target("avx2")]] __m256i Splat(unsigned char byte) {
    return _mm256_set1_epi8(static_cast<char>(byte));
}
[[gnu::target("avx2")]] __m256i Load(const unsigned char* p) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}
[[gnu::target("avx2")]] std::uint64_t Bits(__m256i low, __m256i high) {
    return std::uint64_t{static_cast<std::uint32_t>(_mm256_movemask_epi8(high))} << 32 |
           static_cast<std::uint32_t>(_mm256_movemask_epi8(low));
}
[[gnu::target("avx2")]] __m256i InRange(__m256i bytes, ByteRange range) {
    const __m256i from = _mm256_sub_epi8(bytes, Splat(range.first));
    return _mm256_cmpeq_epi8(_mm256_subs_epu8(from, Splat(range.last - range.first)),
                             _mm256_setzero_si256());
}

[[gnu::target("avx2")]] std::uint64_t Equal64(const unsigned char* p, unsigned char byte) {
    const __m256i wanted = Splat(byte);
    return Bits(_mm256_cmpeq_epi8(Load(p), wanted), _mm256_cmpeq_epi8(Load(p + 32), wanted));
}

[[gnu::target("avx2")]] std::uint64_t InRanges64(const unsigned char* p, const ByteRange* ranges,
                                                 std::size_t count) {
    const __m256i low = Load(p);
    const __m256i high = Load(p + 32);
    __m256i inLow = _mm256_setzero_si256();
    __m256i inHigh = _mm256_setzero_si256();
    for (std::size_t r = 0; r < count; ++r) {
        if (ranges[r].first > ranges[r].last) continue;
        inLow = _mm256_or_si256(inLow, InRange(low, ranges[r]));
        inHigh = _mm256_or_si256(inHigh, InRange(high, ranges[r]));
    }
    return Bits(inLow, inHigh);
}

[[gnu::target("avx2")]] std::uint64_t AnyOf64(const unsigned char* p, const unsigned char* bytes,
                                              std::size_t count) {
    const __m256i low = Load(p);
    const __m256i high = Load(p + 32);
    __m256i anyLow = _mm256_setzero_si256();
    __m256i anyHigh = _mm256_setzero_si256();
    for (std::size_t b = 0; b < count; ++b) {
        const __m256i wanted = Splat(bytes[b]);
        anyLow = _mm256_or_si256(anyLow, _mm256_cmpeq_epi8(low, wanted));
        anyHigh = _mm256_or_si256(anyHigh, _mm256_cmpeq_epi8(high, wanted));
    }
    return Bits(anyLow, anyHigh);
}

[[gnu::target("avx2")]] ByteMasks::PlacesFound PlacesOf(const unsigned char* p, std::size_t size,
                                                        std::size_t from, std::string_view pattern,
                                                        std::size_t offset, std::size_t* out,
                                                        std::size_t room) {
    return PlacesOfWith(Equal64, p, size, from, pattern, offset, out, room);
}

}  // namespace avx2

namespace avx512 {

[[gnu::target("avx512bw")]] __m512i Splat(unsigned char byte) {
    return _mm512_set1_epi8(static_cast<char>(byte));
}

[[gnu::target("avx512bw")]] std::uint64_t Equal64(const unsigned char* p, unsigned char byte) {
    return _mm512_cmpeq_epi8_mask(_mm512_loadu_si512(p), Splat(byte));
}

[[gnu::target("avx512bw")]] std::uint64_t InRanges64(const unsigned char* p,
                                                     const ByteRange* ranges, std::size_t count) {
    const __m512i bytes = _mm512_loadu_si512(p);
    __mmask64 in = 0;
    for (std::size_t r = 0; r < count; ++r) {
        if (ranges[r].first > ranges[r].last) continue;
        in |= _mm512_cmple_epu8_mask(_mm512_sub_epi8(bytes, Splat(ranges[r].first)),
                                     Splat(ranges[r].last - ranges[r].first));
    }
    return in;
}

[[gnu::target("avx512bw")]] std::uint64_t AnyOf64(const unsigned char* p,
                                                  const unsigned char* bytes, std::size_t count) {
    const __m512i lanes = _mm512_loadu_si512(p);
    __mmask64 any = 0;
    for (std::size_t b = 0; b < count; ++b) any |= _mm512_cmpeq_epi8_mask(lanes, Splat(bytes[b]));
    return any;
}

[[gnu::target("avx512bw")]] ByteMasks::PlacesFound PlacesOf(const unsigned char* p,
                                                            std::size_t size, std::size_t from,
                                                            std::string_view pattern,
                                                            std::size_t offset, std::size_t* out,
                                                            std::size_t room) {
    return PlacesOfWith(Equal64, p, size, from, pattern, offset, out, room);
}

}  // namespace avx512
#endif

}  // namespace

ByteMasks::ByteMasks(SimdLevel level)
    : equal_(scalar::Equal64),
      inRanges_(scalar::InRanges64),
      anyOf_(scalar::AnyOf64),
      placesOf_(scalar::PlacesOf) {
#if defined(TAVISK_SIMD_X86)
    switch (level) {
        case SimdLevel::Scalar:
            break;
        case SimdLevel::Sse2:
            equal_ = sse2::Equal64;
            inRanges_ = sse2::InRanges64;
            anyOf_ = sse2::AnyOf64;
            placesOf_ = sse2::PlacesOf;
            break;
        case SimdLevel::Avx2:
            equal_ = avx2::Equal64;
            inRanges_ = avx2::InRanges64;
            anyOf_ = avx2::AnyOf64;
            placesOf_ = avx2::PlacesOf;
            break;
        case SimdLevel::Avx512:
            equal_ = avx512::Equal64;
            inRanges_ = avx512::InRanges64;
            anyOf_ = avx512::AnyOf64;
            placesOf_ = avx512::PlacesOf;
            break;
    }
#else
    static_cast<void>(level);
#endif
}

const ByteMasks& ChosenByteMasks() {
    static const ByteMasks masks;
    return masks;
}

}  // namespace tavisk
