// SPDX-License-Identifier: MIT
#include "core/ansi.h"

#include <algorithm>
#include <bit>
#include <limits>

#include "core/byte_masks.h"
#include "core/code_page_932.h"
#include "core/eight_units.h"
#include "core/fresh_memory.h"

namespace tavisk {

namespace {

// The codec writes through a small buffer into a string that has only reserved its full size,
// so that of a large text only the pages of the result are touched, and only once.
constexpr std::size_t SliceSize = 8192;

// Which of the 64 bytes from `in` on lie in the lead ranges: every lead byte, and maybe a few
// bytes that begin no pair (see CodePage932::leadRanges), which DecodeBlock turns back.
std::uint64_t LeadBytes(const CodePage932& table, const unsigned char* in) {
    const ByteRange ranges[] = {{table.leadRanges[0][0], table.leadRanges[0][1]},
                                {table.leadRanges[1][0], table.leadRanges[1][1]}};
    return ChosenByteMasks().InRanges64(in, ranges);
}

// Which of the 64 bytes from `in` on begin a pair, for a run of bytes that begins at the start
// of a character, assuming that every lead byte is completed by the byte after it. Bytes that
// could begin a pair come in runs; in a run, the first byte begins a pair, the second ends it,
// the third begins one again, and so on.
std::uint64_t PairStarts(const CodePage932& table, const unsigned char* in) {
    const std::uint64_t leads = LeadBytes(table, in);  // bytes that could begin a pair
    constexpr std::uint64_t Even = 0x5555555555555555u;
    const std::uint64_t runStarts = leads & ~(leads << 1);
    // Adding a run's first bit carries through the run and clears it: the runs that start at
    // an even place are the bits that the addition of their starts clears.
    const std::uint64_t evenRuns = leads & ~(leads + (runStarts & Even));
    const std::uint64_t oddRuns = leads & ~evenRuns;
    return (evenRuns & Even) | (oddRuns & ~Even);
}

// The lowest `count` bits (at most 64).
std::uint64_t LowBits(std::size_t count) {
    return count >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << count) - 1;
}

// Decodes the `count` bytes (at most 64) from `in` on, which begin with a character, and for a
// block of 64 the byte after them when the last one begins a pair; the bytes up to 64 are read
// even when `count` is less. Where the characters begin is known for the whole block before
// the first is looked up, so no lookup waits for the one before it. Returns the number of
// bytes read, or 0, having written nothing that counts, when a lead byte is not completed by
// the byte after it, or when a shorter block ends with a byte that could begin a pair.
std::size_t DecodeBlock(const CodePage932& table, const unsigned char* in, std::size_t count,
                        char16_t*& out) {
    const char16_t* units = table.units.data();
    const std::uint32_t* leadRow = table.leadRow.data();
    const std::uint64_t inBlock = LowBits(count);
    const std::uint64_t pairs = PairStarts(table, in) & inBlock;
    if (count < 64 && (pairs >> (count - 1)) != 0) return 0;
    std::uint64_t starts = ~(pairs << 1) & inBlock;  // every byte that does not end a pair
    char16_t* o = out;
    bool complete = true;
    for (; starts != 0; starts &= starts - 1) {
        const auto k = static_cast<unsigned>(std::countr_zero(starts));
        const std::uint32_t isPair = (pairs >> k) & 1;
        // A byte on its own has no lead row: it is looked up by itself.
        const char16_t unit = units[leadRow[in[k]] + in[k + isPair]];
        *o++ = unit;
        complete &= unit != 0 || isPair == 0;
    }
    if (!complete) return 0;
    out = o;
    return count + (pairs >> 63);
}

// Decodes the characters that begin at the bytes from..to-1 (reading on to `count` for the
// last one) and returns where the next character begins. A byte that begins no character
// comes out as its escape, and the byte after a lead byte that it cannot complete is read again
// on its own: both are in the table. Where 64 bytes hold such a lead byte, they are read one
// character at a time.
std::size_t DecodeSlice(const CodePage932& table, const unsigned char* in, std::size_t from,
                        std::size_t to, std::size_t count, char16_t*& out) {
    const std::uint32_t* decoded = table.decoded.data();
    const auto at = [&](std::size_t i) { return decoded[in[i] << 8 | in[i + 1]]; };
    std::size_t i = from;
    while (i < to && i + 64 < count) {
        const std::size_t read = DecodeBlock(table, in + i, 64, out);
        if (read != 0) {
            i += read;
            continue;
        }
        for (const std::size_t stop = i + 64; i < stop; i += DecodedBytes(at(i))) {
            *out++ = DecodedUnit(at(i));
        }
    }
    for (; i < to && i + 1 < count; i += DecodedBytes(at(i))) *out++ = DecodedUnit(at(i));
    if (i < to) *out++ = DecodedUnit(decoded[in[i++] << 8]);  // the last byte, on its own
    return i;
}

// Encodes the code units from..to-1 (or a few more, up to 9) and returns where it stopped.
// Eight units a step, without branches on the kind of character (mixed text would mispredict
// them), where the eight hold no high surrogate. An escape of a lead byte is written as that
// byte alone: where one is among the eight or before them, the step holds when no byte after
// it completes it, as in text that was read from bytes; else the eight are written again one
// at a time. `leadBefore` carries a lead byte left alone (see LoneLeadOf) from one slice to
// the next. A lead byte that the next character completes whatever form it takes is written as
// "?" instead; `substituteLeadBefore` tells the caller to do so for the lead byte carried in,
// which the slice before holds.
std::size_t EncodeSlice(const CodePage932& table, const char16_t* in, std::size_t from,
                        std::size_t to, std::size_t count, char*& out, std::size_t& notExact,
                        unsigned char& leadBefore, bool& substituteLeadBefore) {
    unsigned char loneLead = leadBefore;  // a local, which the bytes written cannot alias
    char* const sliceStart = out;
    const auto encodeOne = [&](char16_t c) {
        const std::uint8_t traits = table.traits[c];
        std::copy_n(table.form[c].data(), 2, out);
        out += FormBytes(traits);
        notExact += (traits & TraitInexact) != 0;
        return traits;
    };
    // True when no unit of the eight from p on that `followers` marks (those written right
    // after a lead byte left alone) completes that byte.
    const auto noLeadCompleted = [&](const char16_t* p, unsigned followers) {
        for (; followers != 0; followers &= followers - 1) {
            const auto k = static_cast<unsigned>(std::countr_zero(followers));
            const unsigned char lead = k == 0 ? loneLead : LoneLeadOf(table, p[k - 1]);
            if (CompletesLead(table, lead, table.form[p[k]][0])) return false;
        }
        return true;
    };
    // One unit on its own: after a lead byte left alone its form may have to be another.
    const auto encodeInPlace = [&](char16_t c) {
        if (loneLead == 0) {
            encodeOne(c);
        } else {
            const std::uint8_t traits = table.traits[c];
            const FormAfterLead placed = FormAfterLoneLead(table, loneLead, c);
            if (!placed.kept) {
                // The lead byte, written alone just before, cannot stay alone.
                if (out == sliceStart) {
                    substituteLeadBefore = true;
                } else {
                    out[-1] = SubstituteByte;
                }
            }
            std::copy_n(placed.bytes.data(), 2, out);
            out += FormBytes(traits);
            notExact += (traits & TraitInexact) != 0 || !placed.kept;
        }
        loneLead = LoneLeadOf(table, c);
    };
    // The eight from p on, where escapes of lead bytes are among them or before them: true,
    // with loneLead set for the next ones, where none of those bytes is completed.
    const auto encodeEightAfterLeads = [&](const char16_t* p) {
        char* const start = out;
        const std::size_t notExactBefore = notExact;
        unsigned leads = 0;  // bit k: unit k is the escape of a lead byte
        for (unsigned k = 0; k < 8; ++k) {
            leads |= unsigned{(encodeOne(p[k]) & TraitLoneLead) != 0} << k;
        }
        if (noLeadCompleted(p, ((leads << 1) | unsigned{loneLead != 0}) & 0xFF)) {
            loneLead = LoneLeadOf(table, p[7]);
            return true;
        }
        out = start;
        notExact = notExactBefore;
        return false;
    };
    std::size_t i = from;
    while (i < to) {
        if (i + 8 <= count) {
            if (loneLead == 0) {
                if (EightUnits::WithAnyOf(in + i, 0xFF80) == 0) {
                    std::copy_n(in + i, 8, out);
                    i += 8;
                    out += 8;
                    continue;
                }
                // Escapes are low surrogates: one test keeps out both.
                if (EightUnits::MaskedEqual(in + i, 0xF800, 0xD800) == 0) {
                    for (int k = 0; k < 8; ++k) encodeOne(in[i + k]);
                    i += 8;
                    continue;
                }
            }
            if (EightUnits::MaskedEqual(in + i, 0xFC00, 0xD800) == 0 &&
                encodeEightAfterLeads(in + i)) {
                i += 8;
                continue;
            }
        }
        // Else these eight (or the last few) one at a time, without looking at them again.
        for (const std::size_t stop = std::min(i + 8, count); i < stop;) {
            if (IsSurrogatePairAt(in + i, in + count)) {
                *out++ = SubstituteByte;  // never a trail byte: it pairs with no lead byte
                ++notExact;
                loneLead = 0;
                i += 2;
                continue;
            }
            encodeInPlace(in[i++]);
        }
    }
    leadBefore = loneLead;
    return i;
}

// Which bytes can begin a duplicate code: there are four in code page 932.
class DuplicateLeads {
public:
    explicit DuplicateLeads(const CodePage932& table) : leads_(table.duplicateLeads) {
        for (const std::uint8_t lead : leads_) isLead_[lead] = true;
    }

    // Which of the 64 bytes from `in` on are such leads.
    std::uint64_t In64(const unsigned char* in) const {
        return ChosenByteMasks().AnyOf64(in, leads_);
    }

    bool IsLead(unsigned char byte) const { return isLead_[byte]; }

private:
    const std::vector<std::uint8_t>& leads_;
    std::array<bool, 256> isLead_{};
};

// The form of the pair at `in`, the form of its character, or, after the lead byte `loneLead`
// left alone (0: none), the form that it takes there.
std::array<char, 2> EncodedFormOfPair(const CodePage932& table, const unsigned char* in,
                                      unsigned char loneLead) {
    const char16_t c = DecodedUnit(table.decoded[in[0] << 8 | in[1]]);
    return loneLead == 0 ? table.form[c] : FormAfterLoneLead(table, loneLead, c).bytes;
}

bool IsForm(const unsigned char* in, const std::array<char, 2>& form) {
    return static_cast<unsigned char>(form[0]) == in[0] &&
           static_cast<unsigned char>(form[1]) == in[1];
}

// Only a pair that begins with a duplicate lead is rewritten, and whether a byte begins a
// character depends on nothing before the last byte ahead of it that begins no pair: such a
// byte always ends a character, and leaves no lead byte alone. So the bytes are searched 64 at
// a time for duplicate leads, and each one found is read from there, one character at a time;
// the rest is never read twice. The bytes may hold several lines with their breaks: a break
// begins no pair, so each line is read as it would be on its own. Each pair that begins with a
// duplicate lead goes to onPair(at, loneLead), which may write it anew: a pair once read is
// never read again.
template <typename OnPair>
void ForEachDuplicateLeadPair(const unsigned char* in, std::size_t length, std::size_t readable,
                              const OnPair& onPair) {
    const CodePage932& table = CodePage932Table();
    static const DuplicateLeads duplicates(table);
    const std::uint32_t* decoded = table.decoded.data();
    // The bytes before `read` have been read one character at a time: `read` begins one, after
    // the lead byte `loneLead` left alone (0: none).
    std::size_t read = 0;
    unsigned char loneLead = 0;
    const auto readUpTo = [&](std::size_t at) {
        std::size_t i = at;
        while (i > read && table.leadLength[in[i - 1]] == 2) --i;
        if (i > read) loneLead = 0;
        while (i <= at) {
            const bool pair = i + 1 < length && DecodedBytes(decoded[in[i] << 8 | in[i + 1]]) == 2;
            if (pair && duplicates.IsLead(in[i])) onPair(i, loneLead);
            loneLead = !pair && table.leadLength[in[i]] == 2 ? in[i] : 0;
            i += pair ? 2 : 1;
        }
        read = i;
    };
    std::size_t block = 0;
    for (; block + 64 <= length || (block < length && block + 64 <= readable); block += 64) {
        std::uint64_t leads = duplicates.In64(in + block) & LowBits(length - block);
        for (; leads != 0; leads &= leads - 1) {
            const std::size_t at = block + static_cast<std::size_t>(std::countr_zero(leads));
            if (at >= read) readUpTo(at);
        }
    }
    for (std::size_t at = std::max(block, read); at < length; ++at) {
        if (duplicates.IsLead(in[at]) && at >= read) readUpTo(at);
    }
}

}  // namespace

void WriteInEncodedForm(char* bytes, std::size_t length, std::size_t readable,
                        std::vector<RewrittenPair>* rewritten) {
    const CodePage932& table = CodePage932Table();
    auto* in = reinterpret_cast<unsigned char*>(bytes);
    ForEachDuplicateLeadPair(in, length, readable, [&](std::size_t at, unsigned char loneLead) {
        const std::array<char, 2> form = EncodedFormOfPair(table, in + at, loneLead);
        if (rewritten != nullptr && !IsForm(in + at, form)) {
            rewritten->push_back({at, {static_cast<char>(in[at]), static_cast<char>(in[at + 1])}});
        }
        in[at] = static_cast<unsigned char>(form[0]);
        in[at + 1] = static_cast<unsigned char>(form[1]);
    });
}

void FindRewrittenPairs(const char* bytes, std::size_t length, std::size_t readable,
                        std::vector<RewrittenPair>& found) {
    const CodePage932& table = CodePage932Table();
    const auto* in = reinterpret_cast<const unsigned char*>(bytes);
    ForEachDuplicateLeadPair(in, length, readable, [&](std::size_t at, unsigned char loneLead) {
        if (!IsForm(in + at, EncodedFormOfPair(table, in + at, loneLead))) {
            found.push_back({at, {bytes[at], bytes[at + 1]}});
        }
    });
}

void AppendDecoded(std::string_view bytes, std::u16string& text) {
    const CodePage932& table = CodePage932Table();
    const auto* in = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t count = bytes.size();
    text.reserve(text.size() + count);  // never more code units than bytes
    AdviseLargePagesForReserve(text);
    char16_t slice[SliceSize + 8];  // a step may run up to 8 units past the slice
    for (std::size_t i = 0; i < count;) {
        char16_t* out = slice;
        i = DecodeSlice(table, in, i, std::min(i + SliceSize, count), count, out);
        text.append(slice, static_cast<std::size_t>(out - slice));
    }
}

char16_t* DecodeInto(std::string_view bytes, std::size_t readable, char16_t* out) {
    const CodePage932& table = CodePage932Table();
    const auto* in = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t count = bytes.size();
    const std::uint32_t* decoded = table.decoded.data();
    for (std::size_t i = 0; i < count;) {
        // A block of 64 needs the byte after it to be part of the text; a shorter one, at the
        // end, needs 64 readable bytes and the one after them.
        const std::size_t block = std::min<std::size_t>(count - i, 64);
        if (block == 64 ? i + 64 < count : i + 65 <= readable) {
            const std::size_t read = DecodeBlock(table, in + i, block, out);
            if (read != 0) {
                i += read;
                continue;
            }
        }
        for (const std::size_t stop = i + block; i < stop;) {
            // The last byte is read on its own.
            const std::uint32_t unit = decoded[in[i] << 8 | (i + 1 < count ? in[i + 1] : 0)];
            *out++ = DecodedUnit(unit);
            i += DecodedBytes(unit);
        }
    }
    return out;
}

void AppendAnsiForm(std::u16string_view text, std::string& bytes, std::size_t* inexact) {
    const CodePage932& table = CodePage932Table();
    const std::size_t count = text.size();
    bytes.reserve(bytes.size() + 2 * count);  // never more than two bytes a code unit
    AdviseLargePagesForReserve(bytes);
    char slice[2 * SliceSize + 16];  // two bytes a unit, and a step may run past the slice
    std::size_t notExact = 0;
    unsigned char loneLead = 0;
    for (std::size_t i = 0; i < count;) {
        char* out = slice;
        bool substituteLeadBefore = false;
        i = EncodeSlice(table, text.data(), i, std::min(i + SliceSize, count), count, out, notExact,
                        loneLead, substituteLeadBefore);
        if (substituteLeadBefore) bytes.back() = SubstituteByte;
        bytes.append(slice, static_cast<std::size_t>(out - slice));
    }
    if (inexact != nullptr) *inexact = notExact;
}

std::u16string DecodeAnsi(std::string_view bytes) {
    std::u16string text;
    AppendDecoded(bytes, text);
    return text;
}

char16_t* DecodeAnsiInto(std::string_view bytes, char16_t* out) {
    return DecodeInto(bytes, bytes.size(), out);
}

std::size_t AnsiCompleteLength(std::string_view bytes) {
    const CodePage932& table = CodePage932Table();
    const auto* in = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t count = bytes.size();
    // A byte that is no lead byte ends a character, alone or as a trail byte, so the run of
    // lead bytes at the end begins a character; walking it tells whether its last byte does.
    std::size_t i = count;
    while (i > 0 && table.leadLength[in[i - 1]] == 2) --i;
    if (i == count) return count;
    while (i + 1 < count) i += DecodedBytes(table.decoded[in[i] << 8 | in[i + 1]]);
    return i;
}

std::string EncodeAnsi(std::u16string_view text, std::size_t* inexact) {
    std::string bytes;
    AppendAnsiForm(text, bytes, inexact);
    return bytes;
}

std::int32_t ByteLength(std::u16string_view text) {
    const CodePage932& table = CodePage932Table();
    const char16_t* const end = text.data() + text.size();
    std::int64_t bytes = 0;
    for (const char16_t* p = text.data(); p != end; ++p) {
        if (IsSurrogatePairAt(p, end)) {
            ++bytes;
            ++p;
        } else {
            bytes += FormBytes(table.traits[*p]);
        }
    }
    return static_cast<std::int32_t>(
        std::min<std::int64_t>(bytes, std::numeric_limits<std::int32_t>::max()));
}

std::u16string MidByte(std::u16string_view s, std::int32_t start, std::int32_t length) {
    if (length <= 0) return {};
    const std::string bytes = EncodeAnsi(s);
    // The bytes at columns start .. start + length - 1 that exist. No caller passes a start
    // below 1; the columns before 1 simply hold no bytes.
    const std::int64_t first = std::max<std::int64_t>(start, 1);
    const std::int64_t end =
        std::min<std::int64_t>(std::int64_t{start} + length, std::int64_t(bytes.size()) + 1);
    if (first >= end) return {};
    return DecodeAnsi(std::string_view(bytes).substr(first - 1, end - first));
}

}  // namespace tavisk
