// SPDX-License-Identifier: MIT
#include "core/numeric_key.h"

#include <algorithm>
#include <numeric>

namespace tavisk {
namespace {

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\u3000'; }

// The digit's value, or -1.
int DigitOf(char16_t c) {
    if (c >= u'0' && c <= u'9') return c - u'0';
    if (c >= u'\uFF10' && c <= u'\uFF19') return c - u'\uFF10';
    return -1;
}

std::size_t ReadDigits(std::u16string_view key, std::size_t at, std::string& digits) {
    for (int digit; at < key.size() && (digit = DigitOf(key[at])) >= 0; ++at) {
        digits += static_cast<char>('0' + digit);
    }
    return at;
}

int CompareMagnitudes(const LeadingNumber& a, const LeadingNumber& b) {
    if (a.whole.size() != b.whole.size()) return a.whole.size() < b.whole.size() ? -1 : 1;
    if (const int whole = a.whole.compare(b.whole); whole != 0) return whole;
    return a.fraction.compare(b.fraction);  // no trailing zeros: shorter is smaller
}

}  // namespace

LeadingNumber LeadingNumberOf(std::u16string_view key) {
    LeadingNumber number;
    std::size_t at = 0;
    while (at < key.size() && IsBlank(key[at])) ++at;
    if (at < key.size() && (key[at] == u'-' || key[at] == u'\uFF0D')) {
        number.negative = true;
        ++at;
    }
    at = ReadDigits(key, at, number.whole);
    if (at < key.size() && (key[at] == u'.' || key[at] == u'\uFF0E')) {
        ReadDigits(key, at + 1, number.fraction);
    }
    number.whole.erase(0, std::min(number.whole.find_first_not_of('0'), number.whole.size()));
    number.fraction.erase(number.fraction.find_last_not_of('0') + 1);
    if (number.whole.empty() && number.fraction.empty()) number.negative = false;
    return number;
}

int CompareNumbers(const LeadingNumber& a, const LeadingNumber& b) {
    const auto sign = [](const LeadingNumber& n) {
        return n.negative ? -1 : (n.whole.empty() && n.fraction.empty() ? 0 : 1);
    };
    if (sign(a) != sign(b)) return sign(a) < sign(b) ? -1 : 1;
    const int magnitude = CompareMagnitudes(a, b);
    return a.negative ? -magnitude : magnitude;
}

bool PackNumber(const LeadingNumber& number, PackedNumber& packed) {
    constexpr std::size_t MostDigits = 19;
    if (number.whole.size() > MostDigits || number.fraction.size() > MostDigits) return false;
    std::uint64_t whole = 0;
    for (const char d : number.whole) whole = whole * 10 + static_cast<std::uint64_t>(d - '0');
    std::uint64_t fraction = 0;
    for (std::size_t i = 0; i < MostDigits; ++i) {
        fraction =
            fraction * 10 +
            (i < number.fraction.size() ? static_cast<std::uint64_t>(number.fraction[i] - '0') : 0);
    }
    const bool zero = whole == 0 && fraction == 0;
    // A greater negative magnitude is a smaller number: its digits are turned round.
    packed = number.negative
                 ? PackedNumber{0, ~whole, ~fraction}
                 : PackedNumber{static_cast<std::uint8_t>(zero ? 1 : 2), whole, fraction};
    return true;
}

std::vector<std::uint32_t> NumericRanks(std::span<const LeadingNumber> numbers,
                                        std::span<const std::uint32_t> plainRanks) {
    const std::size_t n = numbers.size();
    std::vector<PackedNumber> packed(n);
    bool allPacked = true;
    for (std::size_t i = 0; i < n && allPacked; ++i) allPacked = PackNumber(numbers[i], packed[i]);
    // Negative: a before b; 0: the same rank.
    const auto compare = [&](std::uint32_t a, std::uint32_t b) {
        const int number = allPacked ? (packed[a] < packed[b]   ? -1
                                        : packed[b] < packed[a] ? 1
                                                                : 0)
                                     : CompareNumbers(numbers[a], numbers[b]);
        if (number != 0) return number;
        return plainRanks[a] < plainRanks[b] ? -1 : plainRanks[b] < plainRanks[a] ? 1 : 0;
    };
    std::vector<std::uint32_t> order(n);
    std::iota(order.begin(), order.end(), 0u);
    std::sort(order.begin(), order.end(),
              [&](std::uint32_t a, std::uint32_t b) { return compare(a, b) < 0; });
    std::vector<std::uint32_t> ranks(n);
    std::uint32_t rank = 0;
    for (std::size_t k = 0; k < n; ++k) {
        if (k > 0 && compare(order[k - 1], order[k]) != 0) ++rank;
        ranks[order[k]] = rank;
    }
    return ranks;
}

}  // namespace tavisk
