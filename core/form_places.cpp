// SPDX-License-Identifier: MIT
#include "core/form_places.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace tavisk {
namespace {

// Ahead of the lines asked of, a scan goes no further than this: the parts of a filter share
// one text, and each stops soon after its own lines.
constexpr std::size_t MostAhead = std::size_t{1} << 16;

std::size_t SkippedOf(const std::vector<std::string>& forms) {
    const bool long_ = std::all_of(forms.begin(), forms.end(),
                                   [](const std::string& form) { return form.size() >= 3; });
    return !forms.empty() && long_ ? 1 : 0;
}

std::vector<std::string> ProbesOf(const std::vector<std::string>& forms, std::size_t skipped) {
    std::vector<std::string> probes;
    for (const std::string& form : forms) probes.push_back(form.substr(skipped));
    return probes;
}

}  // namespace

FormPlaces::FormPlaces(std::string_view text, const std::vector<std::string>& forms)
    : text_(text),
      forms_(forms),
      skipped_(SkippedOf(forms)),
      probes_(ProbesOf(forms, skipped_)),
      eventsTellForms_(skipped_ == 0 &&
                       std::all_of(forms.begin(), forms.end(),
                                   [](const std::string& form) { return form.size() <= 2; })),
      events_(probes_, nullptr, CodePage932Table()) {}

bool FormPlaces::StandsAt(const char* p) const {
    const char* const start = p - skipped_;
    const std::size_t readable = static_cast<std::size_t>(text_.data() + text_.size() - start);
    return std::any_of(forms_.begin(), forms_.end(), [&](const std::string& form) {
        const std::size_t size = form.size();
        return size <= readable && start[0] == form[0] && start[size - 1] == form.back() &&
               (size <= 2 || std::memcmp(start + 1, form.data() + 1, size - 2) == 0);
    });
}

const char* FormPlaces::Next(const char* from, const char* limit) {
    if (skipped_ == 0) return NextProbe(from, limit);
    // A form stands at p where the rest of it stands at p + 1 and its first byte at p.
    if (from >= limit) return nullptr;
    const char* const end = text_.data() + text_.size();
    const char* const place = NextProbe(from + skipped_, limit < end ? limit + skipped_ : end);
    return place == nullptr ? nullptr : place - skipped_;
}

void FormPlaces::ScanFrom(const char* from, const char* limit) {
    const char* const end = text_.data() + text_.size();
    const auto* const p = reinterpret_cast<const unsigned char*>(from);
    clearFrom_ = from;
    const std::size_t left = static_cast<std::size_t>(end - from);
    if (left >= 64 + events_.Reach()) {
        const std::size_t wanted =
            (static_cast<std::size_t>(std::max(limit, from) - from) + MostAhead + 63) / 64;
        const std::size_t blocks = std::min(wanted, (left - events_.Reach()) / 64);
        const ByteEvents::Next next = events_.FirstWithEvents(p, blocks);
        // None found: the last block looked at holds none.
        const bool none = next.block == blocks;
        block_ = from + 64 * (none ? blocks - 1 : next.block);
        mask_ = none ? 0 : next.found.patterns;
        return;
    }
    // The last bytes of the text, one place at a time.
    mask_ = 0;
    for (std::size_t k = 0; k < std::min<std::size_t>(left, 64); ++k)
        mask_ |= std::uint64_t{events_.At(p + k, left - k)} << k;
    block_ = from;
}

const char* FormPlaces::NextProbe(const char* from, const char* limit) {
    const char* const end = text_.data() + text_.size();
    while (from < limit) {
        const bool known = block_ != nullptr && from >= clearFrom_ && from < block_ + 64;
        if (!known) {
            ScanFrom(from, limit);
            continue;
        }
        from = std::max(from, block_);
        if (from >= limit) return nullptr;
        const std::uint64_t after = mask_ >> (from - block_) << (from - block_);
        if (after == 0) {
            // The 64 places hold no more events: the scan goes on after them.
            if (block_ + 64 >= end) return nullptr;
            from = block_ + 64;
            ScanFrom(from, limit);
            continue;
        }
        const char* const place = block_ + std::countr_zero(after);
        if (place >= limit) return nullptr;
        if (eventsTellForms_ || StandsAt(place)) return place;
        from = place + 1;
    }
    return nullptr;
}

}  // namespace tavisk
