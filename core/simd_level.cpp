// SPDX-License-Identifier: MIT
#include "core/simd_level.h"

namespace tavisk {
namespace {

// Asks the processor once for its widest comparison level, which the build's choice may override
// with Scalar but the list of levels does not.
SimdLevel WidestOfThisProcessor() {
#if defined(TAVISK_SIMD_X86)
    // Tested widest first, since a processor with AVX-512 BW also has AVX2; SSE2 needs no test on
    // x86-64.
    static const SimdLevel widest = __builtin_cpu_supports("avx512bw") ? SimdLevel::Avx512
                                    : __builtin_cpu_supports("avx2")   ? SimdLevel::Avx2
                                                                       : SimdLevel::Sse2;
    return widest;
#else
    return SimdLevel::Scalar;
#endif
}

}  // namespace

SimdLevel ChosenSimdLevel() {
#if defined(TAVISK_SCALAR_SIMD)
    return SimdLevel::Scalar;
#else
    return WidestOfThisProcessor();
#endif
}

std::vector<SimdLevel> LevelsOfThisProcessor() {
    std::vector<SimdLevel> levels;
    // Counts on the enumerators running from 0, narrowest to widest: with Avx2 (2) as widest, it
    // gives Scalar, Sse2, Avx2.
    for (int level = 0; level <= static_cast<int>(WidestOfThisProcessor()); ++level) {
        levels.push_back(static_cast<SimdLevel>(level));
    }
    return levels;
}

const char* NameOf(SimdLevel level) {
    switch (level) {
        case SimdLevel::Scalar:
            return "scalar";
        case SimdLevel::Sse2:
            return "SSE2";
        case SimdLevel::Avx2:
            return "AVX2";
        case SimdLevel::Avx512:
            return "AVX-512";
    }
    // Reached only by a value outside the enumerators.
    return "?";
}

}  // namespace tavisk
