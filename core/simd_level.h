// SPDX-License-Identifier: MIT
#pragma once
// The widths of comparison that the byte scans can use, and the one place that chooses among
// them: every scan of 64 bytes at a time (byte_masks.h, byte_events.h) asks ChosenSimdLevel().
#include <vector>

#if (defined(__GNUC__) || defined(__clang__)) && defined(__x86_64__)
// The x86 versions are compiled on x86-64, which always has SSE2, in every build: the tests
// compare them with the scalar one even where the build runs on the scalar path alone.
#define TAVISK_SIMD_X86 1
#endif

namespace tavisk {

// One byte at a time, or 16 (SSE2), 32 (AVX2) or 64 (AVX-512 BW) bytes at once, in order.
enum class SimdLevel { Scalar, Sse2, Avx2, Avx512 };

// The widest level this processor has; Scalar in a build made with TAVISK_SCALAR_SIMD=ON,
// which runs every test on the portable path.
SimdLevel ChosenSimdLevel();

// Every level up to the widest that this processor has, whichever the build chose: the tests
// compare them all on the same bytes.
std::vector<SimdLevel> LevelsOfThisProcessor();

const char* NameOf(SimdLevel level);

}  // namespace tavisk
