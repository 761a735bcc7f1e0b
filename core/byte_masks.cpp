// SPDX-License-Identifier: MIT
#include "core/byte_masks.h"

#include <bit>

#include "core/byte_words.h"

#if defined(TAVISK_SIMD_X86)
#include <immintrin.h>
#endif

namespace tavisk {
namespace {

// A byte b is in the range first..last when b - first, wrapping, is at most last - first.
bool InRange(unsigned char b, ByteRange range) {
    // The differences are computed as int, so the casts are what make them wrap to a byte. For
    // 30..39 the byte 2F gives FF, more than 9, and 35 gives 5. A range with first > last would
    // wrap to a wide one (5..3 to a width of FE), so callers must skip it.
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
    // The strict < keeps p[at + Block] inside the bytes, as the pair test reads it; with size 128
    // the second block is thus left to the loop below. A block can write 64 places with no check
    // of the room in between, so that much must be free beforehand.
    for (; at + Block < size && end - out >= std::ptrdiff_t{Block}; at += Block) {
        std::uint64_t found = equal(p + at, first);
        if (pair) {
            // After the shift, bit k tells whether byte k + 1 is `second`, which leaves bit 63
            // empty; the byte after the block fills it. A pair at bytes 63 and 64 is so found at
            // bit 63.
            found &= equal(p + at, second) >> 1 | std::uint64_t{p[at + Block] == second}
                                                      << (Block - 1);
        }
        // found & (found - 1) clears the lowest set bit, so places come out in ascending order:
        // 1010 gives place 1, then 1000 gives place 3.
        for (; found != 0; found &= found - 1) {
            *out++ = offset + at + static_cast<std::size_t>(std::countr_zero(found));
        }
    }
    // If more than a block remains, the loop above ended for lack of room. The tail can be 64
    // bytes long and writes unchecked too, so it needs the same room. With room under 64 the stop
    // is where the search began, so a caller that goes on from there must offer at least 64 to get
    // ahead.
    if (at + Block < size || end - out < std::ptrdiff_t{Block}) return {at, out};
    for (; at < size; ++at) {
        // A pair's first byte at the very end is not a place, and testing at + 1 first keeps the
        // read inside the bytes.
        if (p[at] == first && (!pair || (at + 1 < size && p[at + 1] == second))) {
            *out++ = offset + at;
        }
    }
    return {size, out};
}

// What a UTF-8 check reads of a block's bytes, a bit a byte. The leads are told apart only in a
// block without a rarer byte, the only kind whose leads are read.
struct Utf8Classes {
    std::uint64_t nonAscii;      // 80 and up
    std::uint64_t continuation;  // 80..BF
    std::uint64_t leads;         // C0 and up: a lead that asks for a continuation byte
    std::uint64_t longLeads;     // E0 and up: one that asks for two
    std::uint64_t rarer;         // C0, C1, E0, ED, F0 and up; only whether it is 0 is read
};

// The check of whole blocks, with `classesOf`, which each level's version makes inline.
template <class ClassesOf>
[[gnu::always_inline]] inline ByteMasks::Utf8Blocks CheckUtf8BlocksWith(ClassesOf&& classesOf,
                                                                        const unsigned char* p,
                                                                        std::size_t size,
                                                                        std::uint64_t pending) {
    constexpr std::size_t Block = 64;
    bool nonAscii = false;
    std::size_t at = 0;
    for (; size - at >= Block; at += Block) {
        const Utf8Classes c = classesOf(p + at);
        // Tested before the masks are compared: a block with a rarer byte leaves by the last
        // return, with valid true and `pending` as it stood before the block, and is left
        // undecided whatever else it holds.
        if (c.rarer != 0) break;
        // A lead at byte k asks for byte k + 1, a long one for k + 2 as well. E3 81 82 at byte 0
        // sets bit 0 of both masks, so 010 | 100 = 110, just its continuation bits. A missing
        // continuation byte, a stray one, or a lead where one was asked for makes the two sides
        // differ.
        if ((pending | c.leads << 1 | c.longLeads << 2) != c.continuation) {
            return {at, false, nonAscii, pending};
        }
        nonAscii = nonAscii || c.nonAscii != 0;
        // These are the bits that the shifts above pushed out at the top. E3 at byte 63 gives 1
        // from the leads and 2 from the long leads, so 3; at byte 62 it gives only 1, as its first
        // continuation byte is in this block.
        pending = c.leads >> (Block - 1) | c.longLeads >> (Block - 2);
    }
    // `pending` may be nonzero here although valid is true: a character cut by the end of the last
    // block is still to be judged by the bytes that follow.
    return {at, true, nonAscii, pending};
}

namespace scalar {

// The high bits of a word's eight bytes as eight bits, byte k's at bit k: each lands at bit 56
// + k of the product, where no two of the product's terms meet.
std::uint64_t PackHighBits(std::uint64_t highBits) {
    // The first shift takes byte k's bit to bit 8k, and the factor's term 2^(56 - 7k) carries it
    // to 56 + k. For 0x8000, the high bit of byte 1, that is 0x100 times 2^49, bit 57, and the
    // result is 2. Other bits in the input would spoil the product, so it must be masked with
    // HighBits.
    return ((highBits >> 7) * 0x0102040810204080u) >> 56;
}

// Eight bytes at a time, each byte's traits in its high bit.
Utf8Classes Utf8ClassesOf(const unsigned char* p) {
    Utf8Classes classes{};
    for (unsigned k = 0; k < 64; k += 8) {
        const std::uint64_t w = LoadLittleEndian(p + k);
        const std::uint64_t b7 = w & HighBits;
        // The shift puts each byte's bit 6 under its bit 7; what spills over from the byte below
        // lands in bit 0, which b7 masks off. C3 has both bits and is a lead, while 81 lacks bit 6
        // and is a continuation byte.
        const std::uint64_t leads = b7 & (w << 1);
        const std::uint64_t longLeads = leads & (w << 2);
        // The shift by 3 tests bit 4 too, for F0 and up, and the mask FE folds C1 onto C0 so that
        // one comparison finds both. MaybeEqual can mark extra bytes, but only above a real match,
        // so whether the result is 0 stays exact. These bits are not packed and give no positions.
        classes.rarer |= (longLeads & (w << 3)) | MaybeEqual(w & 0xFEFEFEFEFEFEFEFEu, 0xC0) |
                         MaybeEqual(w, 0xE0) | MaybeEqual(w, 0xED);
        classes.nonAscii |= PackHighBits(b7) << k;
        classes.continuation |= PackHighBits(b7 & ~(w << 1)) << k;
        classes.leads |= PackHighBits(leads) << k;
        classes.longLeads |= PackHighBits(longLeads) << k;
    }
    return classes;
}

ByteMasks::Utf8Blocks CheckUtf8Blocks(const unsigned char* p, std::size_t size,
                                      std::uint64_t pending) {
    return CheckUtf8BlocksWith(Utf8ClassesOf, p, size, pending);
}

std::uint64_t Equal64(const unsigned char* p, unsigned char byte) {
    return EachOf64(p, [&](unsigned char b) { return b == byte; });
}

std::uint64_t InRanges64(const unsigned char* p, const ByteRange* ranges, std::size_t count) {
    return EachOf64(p, [&](unsigned char b) {
        for (std::size_t k = 0; k < count; ++k) {
            // InRange holds only for a range in order, so a reversed one is passed over and
            // matches nothing. With no ranges the mask is 0.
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
    // Equal64 is this namespace's own version, so the shared search runs on this level's
    // comparison.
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
    // The 16 bits are widened before the shift, which reaches 48. The cast to an unsigned type
    // lets the braces accept the value, as they refuse an int here.
    return std::uint64_t{static_cast<std::uint16_t>(_mm_movemask_epi8(lanes))} << k;
}
// The lanes in the range: those that `last - first` taken from (stopping at 0) leaves 0.
__m128i InRange(__m128i bytes, ByteRange range) {
    // SSE2 has no unsigned ordering of bytes, so subtraction does the work. For 30..39, 35 becomes
    // 5, and 5 - 9 stops at 0: in range. 2F wraps to FF and leaves F6: out of range.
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

// b >= floor, unsigned: the larger of the two is b.
__m128i AtLeast(__m128i bytes, unsigned char floor) {
    return _mm_cmpeq_epi8(_mm_max_epu8(bytes, Splat(floor)), bytes);
}

Utf8Classes Utf8ClassesOf(const unsigned char* p) {
    Utf8Classes classes{};
    for (unsigned k = 0; k < 64; k += 16) {
        const __m128i bytes = Load(p + k);
        const __m128i leads = AtLeast(bytes, 0xC0);
        const __m128i longLeads = AtLeast(bytes, 0xE0);
        const __m128i rarer = _mm_or_si128(
            _mm_or_si128(AtLeast(bytes, 0xF0),
                         _mm_cmpeq_epi8(_mm_and_si128(bytes, Splat(0xFE)), Splat(0xC0))),
            _mm_or_si128(_mm_cmpeq_epi8(bytes, Splat(0xE0)), _mm_cmpeq_epi8(bytes, Splat(0xED))));
        // The mask takes each lane's top bit, so the raw bytes give 80 and up without a
        // comparison.
        const std::uint64_t nonAscii = Bits(bytes, k);
        classes.nonAscii |= nonAscii;
        classes.leads |= Bits(leads, k);
        // The complement also sets bits outside these 16 lanes; the mask of nonAscii clears them.
        classes.continuation |= nonAscii & ~Bits(leads, k);
        classes.longLeads |= Bits(longLeads, k);
        classes.rarer |= Bits(rarer, k);
    }
    return classes;
}

ByteMasks::Utf8Blocks CheckUtf8Blocks(const unsigned char* p, std::size_t size,
                                      std::uint64_t pending) {
    return CheckUtf8BlocksWith(Utf8ClassesOf, p, size, pending);
}

}  // namespace sse2

namespace avx2 {

// The attribute lets this one function use AVX2 whatever the rest of the file is built for. The
// helpers here need it as well, and they may run only on a processor that has AVX2.
[[gnu::target("avx2")]] __m256i Splat(unsigned char byte) {
    return _mm256_set1_epi8(static_cast<char>(byte));
}
[[gnu::target("avx2")]] __m256i Load(const unsigned char* p) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}
[[gnu::target("avx2")]] std::uint64_t Bits(__m256i low, __m256i high) {
    // movemask returns an int, negative when byte 31's lane is set. Without the cast to 32
    // unsigned bits, widening would copy the sign into bits 32 to 63 and mark the whole upper
    // half.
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
    // The shared search names no target of its own; always inlined, it becomes part of this AVX2
    // function, which is what lets Equal64 be inlined into it.
    return PlacesOfWith(Equal64, p, size, from, pattern, offset, out, room);
}

[[gnu::target("avx2")]] __m256i AtLeast(__m256i bytes, unsigned char floor) {
    return _mm256_cmpeq_epi8(_mm256_max_epu8(bytes, Splat(floor)), bytes);
}

[[gnu::target("avx2")]] __m256i Rarer(__m256i bytes) {
    return _mm256_or_si256(
        _mm256_or_si256(AtLeast(bytes, 0xF0),
                        _mm256_cmpeq_epi8(_mm256_and_si256(bytes, Splat(0xFE)), Splat(0xC0))),
        _mm256_or_si256(_mm256_cmpeq_epi8(bytes, Splat(0xE0)),
                        _mm256_cmpeq_epi8(bytes, Splat(0xED))));
}

[[gnu::target("avx2")]] Utf8Classes Utf8ClassesOf(const unsigned char* p) {
    const __m256i low = Load(p);
    const __m256i high = Load(p + 32);
    const std::uint64_t nonAscii = Bits(low, high);
    const std::uint64_t leads = Bits(AtLeast(low, 0xC0), AtLeast(high, 0xC0));
    // The values follow the order of the fields in Utf8Classes. All five have one type, so a swap
    // would compile unnoticed.
    return {nonAscii, nonAscii & ~leads, leads, Bits(AtLeast(low, 0xE0), AtLeast(high, 0xE0)),
            Bits(Rarer(low), Rarer(high))};
}

[[gnu::target("avx2")]] ByteMasks::Utf8Blocks CheckUtf8Blocks(const unsigned char* p,
                                                              std::size_t size,
                                                              std::uint64_t pending) {
    return CheckUtf8BlocksWith(Utf8ClassesOf, p, size, pending);
}

}  // namespace avx2

namespace avx512 {

[[gnu::target("avx512bw")]] __m512i Splat(unsigned char byte) {
    return _mm512_set1_epi8(static_cast<char>(byte));
}

[[gnu::target("avx512bw")]] std::uint64_t Equal64(const unsigned char* p, unsigned char byte) {
    // AVX-512BW compares straight into a 64-bit mask, bit k for byte k, so there are no lanes to
    // gather.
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

[[gnu::target("avx512bw")]] Utf8Classes Utf8ClassesOf(const unsigned char* p) {
    const __m512i bytes = _mm512_loadu_si512(p);
    const std::uint64_t nonAscii = _mm512_movepi8_mask(bytes);
    const std::uint64_t leads = _mm512_cmpge_epu8_mask(bytes, Splat(0xC0));
    const std::uint64_t rarer =
        _mm512_cmpge_epu8_mask(bytes, Splat(0xF0)) |
        _mm512_cmpeq_epi8_mask(_mm512_and_si512(bytes, Splat(0xFE)), Splat(0xC0)) |
        _mm512_cmpeq_epi8_mask(bytes, Splat(0xE0)) | _mm512_cmpeq_epi8_mask(bytes, Splat(0xED));
    return {nonAscii, nonAscii & ~leads, leads, _mm512_cmpge_epu8_mask(bytes, Splat(0xE0)), rarer};
}

[[gnu::target("avx512bw")]] ByteMasks::Utf8Blocks CheckUtf8Blocks(const unsigned char* p,
                                                                  std::size_t size,
                                                                  std::uint64_t pending) {
    return CheckUtf8BlocksWith(Utf8ClassesOf, p, size, pending);
}

}  // namespace avx512
#endif

}  // namespace

// The pointers start at the scalar versions, and the switch replaces all five as a set. The level
// is taken as given: whoever passes one must know that the processor has it, or a call through
// these pointers would run instructions it lacks.
ByteMasks::ByteMasks(SimdLevel level)
    : equal_(scalar::Equal64),
      inRanges_(scalar::InRanges64),
      anyOf_(scalar::AnyOf64),
      placesOf_(scalar::PlacesOf),
      checkUtf8Blocks_(scalar::CheckUtf8Blocks) {
#if defined(TAVISK_SIMD_X86)
    switch (level) {
        case SimdLevel::Scalar:
            break;
        case SimdLevel::Sse2:
            equal_ = sse2::Equal64;
            inRanges_ = sse2::InRanges64;
            anyOf_ = sse2::AnyOf64;
            placesOf_ = sse2::PlacesOf;
            checkUtf8Blocks_ = sse2::CheckUtf8Blocks;
            break;
        case SimdLevel::Avx2:
            equal_ = avx2::Equal64;
            inRanges_ = avx2::InRanges64;
            anyOf_ = avx2::AnyOf64;
            placesOf_ = avx2::PlacesOf;
            checkUtf8Blocks_ = avx2::CheckUtf8Blocks;
            break;
        case SimdLevel::Avx512:
            equal_ = avx512::Equal64;
            inRanges_ = avx512::InRanges64;
            anyOf_ = avx512::AnyOf64;
            placesOf_ = avx512::PlacesOf;
            checkUtf8Blocks_ = avx512::CheckUtf8Blocks;
            break;
    }
#else
    // Without x86 SIMD every level gets the scalar set; the cast marks the parameter as
    // deliberately unused.
    static_cast<void>(level);
#endif
}

const ByteMasks& ChosenByteMasks() {
    // Built on the first call, when the default argument asks ChosenSimdLevel(). C++ runs this
    // initialization once even if several threads arrive together.
    static const ByteMasks masks;
    return masks;
}

}  // namespace tavisk
