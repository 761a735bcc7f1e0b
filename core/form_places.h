// SPDX-License-Identifier: MIT
#pragma once
// Where any of a few byte strings stands in a text, asked of in order from its start on: the
// text is looked through 64 bytes at a time (byte_events.h) a stretch ahead of the places asked
// of, so that a run of lines without any of the strings costs one pass over their bytes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/byte_events.h"

namespace tavisk {

class FormPlaces {
public:
    // `forms` (none empty) must outlive this.
    FormPlaces(std::string_view text, const std::vector<std::string>& forms);

    // The first place at or after `from` and before `limit` (both in the text) where one of the
    // forms stands whole within the text, or null. Cheapest when `from` never moves back.
    const char* Next(const char* from, const char* limit);

private:
    // The same for the bytes looked for (probes_), each at the place after its form's first
    // bytes that are skipped.
    const char* NextProbe(const char* from, const char* limit);
    // Looks for the next 64 places holding an event from `from` on, no further than
    // MostAhead bytes past `limit`.
    void ScanFrom(const char* from, const char* limit);
    // Whether a form stands whole where its probe's event is, at p.
    bool StandsAt(const char* p) const;

    std::string_view text_;
    const std::vector<std::string>& forms_;
    // When every form is three bytes or more, the bytes looked for are each form's without its
    // first: in UTF-8 that is a lead byte that a whole block of characters shares (E3 begins
    // every kana), where the rest tells the character. The first is looked at where the rest
    // stands.
    std::size_t skipped_;
    std::vector<std::string> probes_;
    // Every probe is a whole form of one or two bytes, which an event tells whole: no place
    // needs a look.
    bool eventsTellForms_;
    ByteEvents events_;
    // No event stands in [clearFrom_, block_); the events of the 64 places from block_ on are
    // mask_. Past them nothing is known.
    const char* clearFrom_ = nullptr;
    const char* block_ = nullptr;
    std::uint64_t mask_ = 0;
};

}  // namespace tavisk
