// SPDX-License-Identifier: MIT
#include "core/numeric_key.h"

#include <algorithm>
#include <numeric>
#include <utility>

#include "core/worker_threads.h"

namespace tavisk {
namespace {

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\u3000'; }

// The digit's value, or -1.
int DigitOf(char16_t c) {
    if (c >= u'0' && c <= u'9') return c - u'0';
    if (c >= u'\uFF10' && c <= u'\uFF19') return c - u'\uFF10';
    return -1;
}

// Appends the run of digits from `at` on to `digits` as plain ASCII, whichever width each was
// written in, and returns the index of the first character that is no digit, or the key's size.
std::size_t ReadDigits(std::u16string_view key, std::size_t at, std::string& digits) {
    for (int digit; at < key.size() && (digit = DigitOf(key[at])) >= 0; ++at) {
        digits += static_cast<char>('0' + digit);
    }
    return at;
}

// Compares without regard to sign, and needs numbers stripped as LeadingNumberOf strips them:
// without leading zeros more whole digits mean a greater number, so "100" beats "99" by length
// alone. Fractions compare from the left, so "5" beats "45" as .5 beats .45.
int CompareMagnitudes(const LeadingNumber& a, const LeadingNumber& b) {
    if (a.whole.size() != b.whole.size()) return a.whole.size() < b.whole.size() ? -1 : 1;
    if (const int whole = a.whole.compare(b.whole); whole != 0) return whole;
    return a.fraction.compare(b.fraction);  // no trailing zeros: shorter is smaller
}

// The spellings of the characters a number is read from, in the bytes of an encoding.
struct NumberSpellings {
    std::string_view blank;        // U+3000 (space and tab are ASCII)
    std::string_view minus;        // U+FF0D
    std::string_view point;        // U+FF0E
    std::string_view digitPrefix;  // U+FF10..U+FF19: these bytes and one more
    unsigned char firstDigit;      // the last byte of U+FF10
};

constexpr NumberSpellings CodePage932Spellings{"\x81\x40", "\x81\x7C", "\x81\x44", "\x82", 0x4F};
constexpr NumberSpellings Utf8Spellings{"\xE3\x80\x80", "\xEF\xBC\x8D", "\xEF\xBC\x8E", "\xEF\xBC",
                                        0x90};

// Reads the bytes of a number's parts from `at` on, advancing it.
class NumberReader {
public:
    NumberReader(std::string_view bytes, const NumberSpellings& spellings)
        : bytes_(bytes), spellings_(spellings) {}

    // Steps over the ASCII character or its wide spelling if one stands next. Otherwise the
    // position stays, so a caller can try an optional part and go on with the next one.
    bool Take(char ascii, std::string_view wide) {
        if (at_ < bytes_.size() && bytes_[at_] == ascii) {
            ++at_;
            return true;
        }
        if (bytes_.substr(at_).starts_with(wide)) {
            at_ += wide.size();
            return true;
        }
        return false;
    }
    bool TakeBlank() { return Take(' ', spellings_.blank) || Take('\t', spellings_.blank); }
    // The digit's value, or -1.
    int TakeDigit() {
        if (at_ < bytes_.size() && bytes_[at_] >= '0' && bytes_[at_] <= '9')
            return bytes_[at_++] - '0';
        const std::string_view prefix = spellings_.digitPrefix;
        // The prefix alone is not enough: the byte that tells the digit must be there too, or a
        // key cut off after the prefix would be read past its end.
        if (bytes_.substr(at_).starts_with(prefix) && at_ + prefix.size() < bytes_.size()) {
            const int digit =
                static_cast<unsigned char>(bytes_[at_ + prefix.size()]) - spellings_.firstDigit;
            // Other characters share the prefix: 82 60 gives 0x60 - 0x4F = 17, which is no digit,
            // and the position stays before it.
            if (digit >= 0 && digit <= 9) {
                at_ += prefix.size() + 1;
                return digit;
            }
        }
        return -1;
    }

private:
    std::string_view bytes_;
    // Held by reference, so the spellings must outlive the reader; the two constants above do.
    const NumberSpellings& spellings_;
    std::size_t at_ = 0;
};

}  // namespace

// Reads the key in one pass and builds 2^126 plus or minus (whole << 60 | fraction), the fraction
// scaled to 18 digits. For "-2.5" the magnitude is 2 << 60 | 5 * 10^17, taken from 2^126. A key
// without digits and "-0" both give 2^126 itself. `code` is left as it was when the result is
// false.
bool NumberCodeOf(std::string_view keyBytes, TextEncoding encoding, NumberCode& code) {
    NumberReader reader(keyBytes,
                        encoding == TextEncoding::Utf8 ? Utf8Spellings : CodePage932Spellings);
    while (reader.TakeBlank()) {
    }
    const bool negative = reader.Take(
        '-', encoding == TextEncoding::Utf8 ? Utf8Spellings.minus : CodePage932Spellings.minus);
    std::uint64_t whole = 0;
    int wholeDigits = 0;
    for (int digit; (digit = reader.TakeDigit()) >= 0;) {
        // Leading zeros are not counted, so "007" has one digit and a long run of zeros cannot
        // make a number too long.
        if (wholeDigits > 0 || digit > 0) ++wholeDigits;
        // Tested before the digit is added: 19 digits stay below 10^19, which fits in 64 bits,
        // while a 20th could overflow.
        if (wholeDigits > 19) return false;
        whole = whole * 10 + static_cast<std::uint64_t>(digit);
    }
    std::uint64_t fraction = 0;
    int fractionDigits = 0;
    int lastNonZero = 0;
    if (reader.Take('.', encoding == TextEncoding::Utf8 ? Utf8Spellings.point
                                                        : CodePage932Spellings.point)) {
        for (int digit; (digit = reader.TakeDigit()) >= 0;) {
            ++fractionDigits;
            if (digit != 0) lastNonZero = fractionDigits;
            // Only a nonzero digit past the 18th is refused. Zeros there change nothing, so ".5"
            // followed by thirty zeros still gets a code, and the next line leaves them out of the
            // value.
            if (lastNonZero > 18) return false;
            if (fractionDigits <= 18) fraction = fraction * 10 + static_cast<std::uint64_t>(digit);
        }
    }
    // Brings every fraction to 18 digits so that they compare as integers: ".25" has two and is
    // multiplied by ten 16 times, to 25 * 10^16.
    for (int d = std::min(fractionDigits, 18); d < 18; ++d) fraction *= 10;
    // The magnitude stays below 2^124, so neither the subtraction nor the addition leaves the
    // range of the unsigned type.
    constexpr NumberCode Zero = NumberCode{1} << 126;
    const NumberCode magnitude = NumberCode{whole} << 60 | fraction;  // 10^18 < 2^60
    code = negative ? Zero - magnitude : Zero + magnitude;
    return true;
}

namespace {

template <typename Code>
struct CodedLine {
    Code code;
    std::uint32_t line;
};

// Sorted a part a thread, and the parts merged.
void SortByCode(std::vector<CodedLine<NumberCode>>& sorted) {
    const std::size_t n = sorted.size();
    const auto less = [](const auto& a, const auto& b) { return a.code < b.code; };
    const std::size_t parts = PartsFor(n, 200000);
    std::vector<std::size_t> bounds(parts + 1);
    for (std::size_t p = 0; p <= parts; ++p) bounds[p] = n * p / parts;
    // Bounds past the last part are clamped to the end, for merges whose right-hand run is cut
    // short: with three parts, the merge of width 2 asks for bound 4 and gets 3.
    const auto at = [&](std::size_t b) {
        return sorted.begin() + static_cast<std::ptrdiff_t>(bounds[std::min(b, parts)]);
    };
    // The parts are disjoint ranges, so the threads share no entry. All of them must be sorted
    // before the merging below starts.
    RunParts(parts, [&](std::size_t p) { std::sort(at(p), at(p + 1), less); });
    for (std::size_t width = 1; width < parts; width *= 2) {
        for (std::size_t p = 0; p + width < parts; p += 2 * width) {
            std::inplace_merge(at(p), at(p + width), at(p + 2 * width), less);
        }
    }
}

// 64-bit codes by their digits of 11 bits, the lowest first, skipping the digits that no two
// codes differ in: the numbers of a file seldom reach more than a few of them.
void SortByCode(std::vector<CodedLine<std::uint64_t>>& sorted) {
    constexpr int DigitBits = 11;
    constexpr std::uint64_t DigitMask = (std::uint64_t{1} << DigitBits) - 1;
    std::uint64_t any = 0;
    std::uint64_t all = ~std::uint64_t{0};
    for (const auto& entry : sorted) {
        any |= entry.code;
        all &= entry.code;
    }
    // A bit is set here when some code has it and another lacks it: for 5 (101) and 7 (111), `any`
    // is 111, `all` is 101 and only 010 differs.
    const std::uint64_t differing = any ^ all;
    std::vector<CodedLine<std::uint64_t>> other(sorted.size());
    std::vector<std::size_t> place(std::size_t{1} << DigitBits);
    for (int shift = 0; shift < 64; shift += DigitBits) {
        // A pass over a digit that all codes share would leave the order as it is.
        if (((differing >> shift) & DigitMask) == 0) continue;
        std::fill(place.begin(), place.end(), 0);
        for (const auto& entry : sorted) ++place[(entry.code >> shift) & DigitMask];
        std::size_t sum = 0;
        // Turns the counts into the place where each digit's entries begin: counts 2, 0, 3 become
        // 0, 2, 2.
        for (std::size_t& count : place) sum += std::exchange(count, sum);
        // Entries are placed in their present order, so those with the same digit keep the order
        // that the lower digits gave them. The whole sort depends on this.
        for (const auto& entry : sorted) other[place[(entry.code >> shift) & DigitMask]++] = entry;
        sorted.swap(other);
    }
}

// RanksByNumberCodes on codes of type Code, which order as the numbers do.
template <typename Code>
std::vector<std::uint32_t> RanksByCodes(
    std::vector<Code> codes,
    const std::function<std::vector<std::uint32_t>(std::span<const std::uint32_t>)>& rankKeys) {
    const std::size_t n = codes.size();
    using Entry = CodedLine<Code>;
    std::vector<Entry> sorted(n);
    for (std::size_t i = 0; i < n; ++i) sorted[i] = {codes[i], static_cast<std::uint32_t>(i)};
    // The entries hold copies of the codes, so their memory is given back before the sort; clear()
    // would keep it.
    std::vector<Code>().swap(codes);
    SortByCode(sorted);
    // The lines whose number another line has too are ranked by their keys.
    std::vector<std::uint32_t> tied;
    // Equal codes stand side by side after the sort, so looking at both neighbours finds every
    // tie.
    for (std::size_t k = 0; k < n; ++k) {
        const bool sameAsBefore = k > 0 && sorted[k - 1].code == sorted[k].code;
        const bool sameAsAfter = k + 1 < n && sorted[k + 1].code == sorted[k].code;
        if (sameAsBefore || sameAsAfter) tied.push_back(sorted[k].line);
    }
    // Indexed by line. The zeros of lines without a tie are never read, as key ranks are compared
    // only within a run of equal codes.
    std::vector<std::uint32_t> keyRanks(n, 0);
    if (!tied.empty()) {
        // The ranks come back in the order of `tied`: the one at t belongs to line tied[t].
        // Without ties no key is ranked at all.
        const std::vector<std::uint32_t> tiedRanks = rankKeys(tied);
        for (std::size_t t = 0; t < tied.size(); ++t) keyRanks[tied[t]] = tiedRanks[t];
    }
    // Each run of equal numbers in the order of its keys.
    std::vector<std::uint32_t> ranks(n);
    std::uint32_t rank = 0;
    for (std::size_t k = 0; k < n;) {
        std::size_t end = k + 1;
        while (end < n && sorted[end].code == sorted[k].code) ++end;
        if (end - k > 1) {
            std::sort(sorted.begin() + static_cast<std::ptrdiff_t>(k),
                      sorted.begin() + static_cast<std::ptrdiff_t>(end),
                      [&](const Entry& a, const Entry& b) {
                          return keyRanks[a.line] < keyRanks[b.line];
                      });
        }
        for (std::size_t j = k; j < end; ++j) {
            // The run's first line takes the rank as it stands, since the step after the previous
            // run has already raised it. Codes 5, 5, 5, 8 with key ranks 3, 3, 7 in the run get
            // ranks 0, 0, 1, 2.
            if (j > k && keyRanks[sorted[j].line] != keyRanks[sorted[j - 1].line]) ++rank;
            ranks[sorted[j].line] = rank;
        }
        ++rank;
        k = end;
    }
    return ranks;
}

}  // namespace

std::vector<std::uint32_t> RanksByNumberCodes(
    std::span<const NumberCode> codes,
    const std::function<std::vector<std::uint32_t>(std::span<const std::uint32_t>)>& rankKeys) {
    // Whole numbers below 2^62, as nearly all are, order as 64-bit codes, which sort faster.
    constexpr NumberCode Zero = NumberCode{1} << 126;
    constexpr NumberCode Fraction = (NumberCode{1} << 60) - 1;
    constexpr NumberCode Reach = NumberCode{1} << 122;  // 2^62 whole numbers
    // The mask works for negative numbers too: 2^126 is a multiple of 2^60, so taking a whole
    // number's magnitude from it leaves the low 60 bits zero. One fraction or one number out of
    // reach sends all codes the 128-bit way, as the two forms cannot be mixed in a sort.
    const bool whole64 = std::all_of(codes.begin(), codes.end(), [&](NumberCode code) {
        return (code & Fraction) == 0 && code > Zero - Reach && code < Zero + Reach;
    });
    if (!whole64)
        return RanksByCodes(std::vector<NumberCode>(codes.begin(), codes.end()), rankKeys);
    std::vector<std::uint64_t> narrow(codes.size());
    for (std::size_t i = 0; i < codes.size(); ++i) {
        // Shifted up so that none is negative: -3 becomes 2^62 - 3, 0 becomes 2^62 and 5 becomes
        // 2^62 + 5. The bits dropped are all zero, so different codes stay different.
        narrow[i] = static_cast<std::uint64_t>((codes[i] - (Zero - Reach)) >> 60);
    }
    return RanksByCodes(std::move(narrow), rankKeys);
}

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
        // Where the fraction ends does not matter, as whatever follows it is no part of the
        // number.
        ReadDigits(key, at + 1, number.fraction);
    }
    // For a number of zeros only, nothing is found and the size is taken, which empties the
    // string; "0070" becomes "70".
    number.whole.erase(0, std::min(number.whole.find_first_not_of('0'), number.whole.size()));
    // When no other digit is found, npos + 1 wraps to 0 and the whole fraction goes; "500" becomes
    // "5".
    number.fraction.erase(number.fraction.find_last_not_of('0') + 1);
    if (number.whole.empty() && number.fraction.empty()) number.negative = false;
    return number;
}

int CompareNumbers(const LeadingNumber& a, const LeadingNumber& b) {
    const auto sign = [](const LeadingNumber& n) {
        return n.negative ? -1 : (n.whole.empty() && n.fraction.empty() ? 0 : 1);
    };
    // Different signs settle it. Past this line both numbers are negative, both zero or both
    // positive, so magnitudes suffice, turned round for negatives.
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
    // Pads on the right to 19 digits, so that .25 (25 * 10^17) comes before .3 (3 * 10^18).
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

// Sorts the line indices, then numbers them, raising the rank where neighbours differ. Both spans
// are indexed by line and must be equally long. Numbers 2, 1, 2 with plain ranks 4, 9, 4 give
// ranks 1, 0, 1.
std::vector<std::uint32_t> NumericRanks(std::span<const LeadingNumber> numbers,
                                        std::span<const std::uint32_t> plainRanks) {
    const std::size_t n = numbers.size();
    std::vector<PackedNumber> packed(n);
    bool allPacked = true;
    // Stops at the first number that cannot be packed. The entries after it are then unfilled, so
    // every comparison goes by the digit strings instead.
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
        // Uses the same comparison as the sort, so lines share a rank exactly when neither was
        // sorted before the other.
        if (k > 0 && compare(order[k - 1], order[k]) != 0) ++rank;
        ranks[order[k]] = rank;
    }
    return ranks;
}

}  // namespace tavisk
