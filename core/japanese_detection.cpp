// SPDX-License-Identifier: MIT
#include "core/japanese_detection.h"

#include <unicode/ucsdet.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

namespace tavisk {
namespace {

constexpr std::size_t MinimumWeighed = 4096;

struct DetectorCloser {
    void operator()(UCharsetDetector* detector) const { ucsdet_close(detector); }
};

}  // namespace

bool RatesAsEucJp(std::string_view sample) {
    UErrorCode status = U_ZERO_ERROR;
    const std::unique_ptr<UCharsetDetector, DetectorCloser> detector(ucsdet_open(&status));
    if (U_FAILURE(status) || sample.empty()) return false;
    // Of a text with a dozen two-byte characters or fewer, the detector tells only whether they
    // parse, which gives EUC-JP and Shift_JIS the same low confidence; a short text is given
    // repeated, so that it weighs how common the characters are in either reading.
    std::string text(sample);
    while (text.size() < MinimumWeighed) text += sample;
    ucsdet_setText(detector.get(), text.data(), static_cast<int32_t>(text.size()), &status);
    int32_t found = 0;
    const UCharsetMatch** matches = ucsdet_detectAll(detector.get(), &found, &status);
    if (U_FAILURE(status)) return false;
    int32_t eucJp = 0;
    int32_t shiftJis = 0;
    for (int32_t k = 0; k < found; ++k) {
        const char* name = ucsdet_getName(matches[k], &status);
        const int32_t confidence = ucsdet_getConfidence(matches[k], &status);
        if (U_FAILURE(status) || name == nullptr) return false;
        if (std::strcmp(name, "EUC-JP") == 0) eucJp = std::max(eucJp, confidence);
        if (std::strcmp(name, "Shift_JIS") == 0) shiftJis = std::max(shiftJis, confidence);
    }
    return eucJp > shiftJis;
}

}  // namespace tavisk
