// SPDX-License-Identifier: MIT
#include "core/code_page_932.h"

#include <algorithm>
#include <iterator>
#include <memory>

#include "core/code_page_932_answers.h"
#include "core/look_alikes.h"

namespace tavisk {
namespace {

// Reads `decoded` and `leadLength`, so both must be filled before it runs.
void FillEncoding(CodePage932& table) {
    // The counter is wider than char16_t, which would wrap after 0xFFFF and never end the loop.
    for (char32_t c = 0; c <= 0xFFFF; ++c) {
        const auto unit = static_cast<char16_t>(c);
        const std::uint16_t form = Windows31JForms[unit];
        // A one-byte form is looked up with 0 as its second byte: 0x41 at index 0x4100, but the
        // pair 81 60 at 0x8160 itself.
        const bool wide = form >= 0x100;
        // What the form gives when it is read back on its own.
        const std::uint32_t back = table.decoded[wide ? form : form << 8];
        const bool exact = DecodedUnit(back) == unit && DecodedBytes(back) == (wide ? 2u : 1u);
        // The escape U+DC81 has the form 81: it reads back exactly, yet a trail byte after it
        // would make a pair, so its traits are TraitUnstable and TraitLoneLead, 12.
        const bool loneLead = !wide && table.leadLength[form] == 2;
        table.form[unit] =
            wide ? std::array{char(form >> 8), char(form & 0xFF)} : std::array{char(form), '\0'};
        table.traits[unit] = static_cast<std::uint8_t>(
            (wide ? TraitWide : 0) | (exact ? 0 : TraitInexact) |
            (exact && !loneLead ? 0 : TraitUnstable) | (loneLead ? TraitLoneLead : 0));
    }
}

// Each of the seven look-alikes is written as its counterpart's bytes, which read back as the
// counterpart: not exact. ICU's table has best fits for some of them and "?" for the others.
void FillLookAlikes(CodePage932& table) {
    for (const LookAlike& pair : LookAlikes) {
        table.form[pair.jis] = table.form[pair.codePage];
        // TraitWide goes along with the copied bytes, because FormBytes takes the length of the
        // form from it.
        table.traits[pair.jis] = static_cast<std::uint8_t>(
            (table.traits[pair.codePage] & TraitWide) | TraitInexact | TraitUnstable);
    }
}

// The lead bytes, split into two ranges at the widest gap between them.
void FillLeadRanges(CodePage932& table) {
    // No byte is both at least 0xFF and at most 0x00, so a range test needs no special case for an
    // empty range.
    constexpr std::array<std::uint8_t, 2> Empty = {0xFF, 0x00};
    table.leadRanges = {Empty, Empty};
    std::vector<std::uint8_t> leads;
    for (int b = 0; b <= 0xFF; ++b) {
        if (table.leadLength[b] == 2) leads.push_back(static_cast<std::uint8_t>(b));
    }
    if (leads.empty()) return;
    // This value also means that no gap is chosen yet; it is tested first below, so `leads[split +
    // 1]` is never read past the end. Leads 81, 82, E0 have gaps 1 and 0x5E, giving the ranges
    // 81-82 and E0-E0.
    std::size_t split = leads.size() - 1;  // the last lead byte of the first range
    for (std::size_t i = 0; i + 1 < leads.size(); ++i) {
        if (split == leads.size() - 1 || leads[i + 1] - leads[i] > leads[split + 1] - leads[split])
            split = i;
    }
    table.leadRanges[0] = {leads.front(), leads[split]};
    if (split + 1 < leads.size()) table.leadRanges[1] = {leads[split + 1], leads.back()};
}

bool InLeadRanges(const CodePage932& table, int b) {
    return std::any_of(table.leadRanges.begin(), table.leadRanges.end(),
                       [b](const auto& range) { return range[0] <= b && b <= range[1]; });
}

// Lays out `units` as 256 single bytes, one shared row of zeros at 256, then a row for each lead
// byte from 512 on. Needs `leadLength` and `leadRanges`.
void FillUnits(CodePage932& table) {
    table.units.assign(256, 0);
    const auto noPairs = static_cast<std::uint32_t>(table.units.size());
    table.units.resize(table.units.size() + 256, 0);
    for (int b0 = 0; b0 <= 0xFF; ++b0) {
        if (table.leadLength[b0] != 2) {
            table.units[b0] = DecodedUnit(table.decoded[b0 << 8]);
            // A range test also lets these bytes through, so they need a row where every second
            // byte gives 0.
            if (InLeadRanges(table, b0)) table.leadRow[b0] = noPairs;
            continue;
        }
        table.leadRow[b0] = static_cast<std::uint32_t>(table.units.size());
        for (int b1 = 0; b1 <= 0xFF; ++b1) {
            const std::uint32_t pair = table.decoded[b0 << 8 | b1];
            table.units.push_back(DecodedBytes(pair) == 2 ? DecodedUnit(pair) : u'\0');
        }
    }
}

// Compares each pair with the form of its character, so the forms must be final, look-alikes
// included.
void FillDuplicateLeads(CodePage932& table) {
    for (int b0 = 0; b0 <= 0xFF; ++b0) {
        for (int b1 = 0; b1 <= 0xFF; ++b1) {
            const std::uint32_t pair = table.decoded[b0 << 8 | b1];
            if (DecodedBytes(pair) != 2) continue;
            const std::array<char, 2>& form = table.form[DecodedUnit(pair)];
            // Where char is signed, 0x81 would be negative and never equal `b0` without the cast.
            if (static_cast<unsigned char>(form[0]) != b0 ||
                static_cast<unsigned char>(form[1]) != b1) {
                // `b0` only ascends, so a look at the last entry is enough to keep the list sorted
                // and without duplicates.
                if (table.duplicateLeads.empty() || table.duplicateLeads.back() != b0)
                    table.duplicateLeads.push_back(static_cast<std::uint8_t>(b0));
                table.otherForms.push_back(
                    {DecodedUnit(pair), {static_cast<char>(b0), static_cast<char>(b1)}});
            }
        }
    }
    // They were found in the order of their bytes, which a stable sort keeps for each character.
    std::stable_sort(table.otherForms.begin(), table.otherForms.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
}

}  // namespace

FormAfterLead FormAfterLoneLead(const CodePage932& table, unsigned char lead, char16_t c) {
    const std::array<char, 2>& form = table.form[c];
    if (!CompletesLead(table, lead, form[0])) return {form, true};
    const auto byUnit = [](const auto& other, char16_t unit) { return other.first < unit; };
    // The binary search relies on `otherForms` being sorted by character.
    for (auto other = std::lower_bound(table.otherForms.begin(), table.otherForms.end(), c, byUnit);
         other != table.otherForms.end() && other->first == c; ++other) {
        if (!CompletesLead(table, lead, other->second[0])) return {other->second, true};
    }
    // For example "@" (40) after the lead byte 81: 81 40 is a pair and "@" has no other form, so
    // the caller learns that the lead byte cannot be kept.
    return {form, false};
}

const CodePage932& CodePage932Table() {
    static const std::unique_ptr<const CodePage932> table = [] {
        auto built = std::make_unique<CodePage932>();
        built->decoded.assign(std::begin(Windows31JDecoded), std::end(Windows31JDecoded));
        built->leadLength.fill(1);
        for (std::size_t pair = 0; pair < built->decoded.size(); ++pair) {
            // One two-byte character anywhere among a byte's 256 pairs makes it a lead byte.
            if (DecodedBytes(built->decoded[pair]) == 2) built->leadLength[pair >> 8] = 2;
        }
        // The order matters: the units need the ranges, the look-alikes copy finished forms, and
        // the duplicates are judged by the forms that result.
        FillLeadRanges(*built);
        FillUnits(*built);
        FillEncoding(*built);
        FillLookAlikes(*built);
        FillDuplicateLeads(*built);
        return built;
    }();
    return *table;
}

}  // namespace tavisk
