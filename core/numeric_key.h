// SPDX-License-Identifier: MIT
#pragma once
// The leading number of a key, for a numeric sort: optional blanks (space, tab, U+3000), an
// optional minus ('-' or '－'), digits (ASCII or full-width), and optionally a point ('.' or
// '．') and more digits. A key without digits counts as 0, and so does -0.
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/document_form.h"

namespace tavisk {

struct LeadingNumber {
    bool negative = false;  // never for 0
    std::string whole;      // ASCII digits without leading zeros ("" for 0)
    std::string fraction;   // ASCII digits without trailing zeros
};

LeadingNumber LeadingNumberOf(std::u16string_view key);

// <0, 0, >0 as a is less than, equal to or greater than b.
int CompareNumbers(const LeadingNumber& a, const LeadingNumber& b);

// Numbers in a form that compares with three integers, for the numbers of up to 19 whole and
// 19 fraction digits that nearly every key holds.
struct PackedNumber {
    std::uint8_t sign = 1;  // 0 negative, 1 zero, 2 positive
    std::uint64_t whole = 0;
    std::uint64_t fraction = 0;  // the fraction's digits as 19 digits
    auto operator<=>(const PackedNumber&) const = default;
};

// False when the number has too many digits to be packed.
bool PackNumber(const LeadingNumber& number, PackedNumber& packed);

// The number of a key's bytes, read from the bytes themselves (a code page 932 key as its bytes
// decode on their own), packed in one integer that orders as the numbers do: whole digits in
// the upper 64 bits, 18 fraction digits below, the sign above. False when the number has more
// than 19 whole or 18 fraction digits.
__extension__ typedef unsigned __int128 NumberCode;
bool NumberCodeOf(std::string_view keyBytes, TextEncoding encoding, NumberCode& code);

// ranks[i] orders lines by their number code first and, among equal numbers, by their keys'
// collation ranks, which rankKeys(lines) gives for the lines it is handed (only those whose
// numbers are equal to another's); lines with equal number and key share a rank.
std::vector<std::uint32_t> RanksByNumberCodes(
    std::span<const NumberCode> codes,
    const std::function<std::vector<std::uint32_t>(std::span<const std::uint32_t>)>& rankKeys);

// ranks[i] orders lines by their number first and by `plainRanks` (their keys' collation
// ranks) among equal numbers; lines with equal number and key share a rank.
std::vector<std::uint32_t> NumericRanks(std::span<const LeadingNumber> numbers,
                                        std::span<const std::uint32_t> plainRanks);

}  // namespace tavisk
