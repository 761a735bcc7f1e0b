// SPDX-License-Identifier: MIT
#pragma once
// Lookup tables of code page 932, filled once from ICU's "windows-31j" answers, which the build
// compiles into the program (see code_page_932_icu.h): the codec and the line table never call
// into ICU.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tavisk {

// Traits of a UTF-16 code unit when it is written in code page 932.
enum CodeUnitTrait : std::uint8_t {
    TraitWide = 1,     // its form is two bytes
    TraitInexact = 2,  // reading its form back gives another character (or it has no form)
    // Its form, read back, may give another character or run into what follows it: it has no
    // exact form, or its form is a lone lead byte that the next byte could complete.
    TraitUnstable = 4,
    // It is the escape of a lead byte: written as that byte alone, which the next byte could
    // complete (see LoneLeadOf).
    TraitLoneLead = 8,
};

struct CodePage932 {
    // What the bytes b0 b1 begin with, at index b0 * 256 + b1: one code unit, and above it the
    // number of bytes it stands for (see DecodedUnit, DecodedBytes). A last byte is looked up
    // with b1 = 0, which completes no character.
    std::vector<std::uint32_t> decoded;
    // 2 for a lead byte (one that begins some pair of the table), else 1.
    std::array<std::uint8_t, 256> leadLength{};
    // The same characters, small enough to stay in the fastest cache: at units[b] what the
    // byte b that is no lead byte gives on its own, and at units[leadRow[b0] + b1] what the
    // lead byte b0 gives with b1, 0 when the two bytes are no character. leadRow is 0 for a
    // byte outside leadRanges, and the row of a byte inside them that is no lead byte holds
    // only 0.
    std::vector<char16_t> units;
    std::array<std::uint32_t, 256> leadRow{};
    // Two ranges of bytes, first and last, that hold every lead byte (and the few bytes between
    // them that begin no pair), so that lead bytes can be found sixteen bytes at once. A range
    // whose first byte is above its last is empty.
    std::array<std::array<std::uint8_t, 2>, 2> leadRanges{};

    // The form of every code unit: its bytes in order (the second one unused when the form is
    // one byte), "?" when it has none. A surrogate pair is one character without a form: its
    // high half would carry the pair's "?" and its low half nothing, but the codec takes the
    // pair as one (see IsSurrogatePairAt).
    std::array<std::array<char, 2>, 0x10000> form{};
    std::array<std::uint8_t, 0x10000> traits{};

    // The lead bytes, ascending, of the pairs whose character is written as another pair: the
    // duplicate codes (NEC-selected IBM extensions and the like). Bytes without any of them
    // are written back as they are when decoded.
    std::vector<std::uint8_t> duplicateLeads;
    // The pairs of those characters other than their form, ascending by character and then by
    // bytes: where the form would pair with a lead byte left alone before it, one of them is
    // written instead (see FormAfterLoneLead).
    std::vector<std::pair<char16_t, std::array<char, 2>>> otherForms;
};

// The tables, built on first use (thread-safe).
const CodePage932& CodePage932Table();

// DecodeAnsi and EncodeAnsi, appending to what `text` or `bytes` already holds.
void AppendDecoded(std::string_view bytes, std::u16string& text);
void AppendAnsiForm(std::u16string_view text, std::string& bytes, std::size_t* inexact = nullptr);

// DecodeAnsi into `out`, which has room for bytes.size() code units (never more are written);
// returns the end of what it wrote. `readable` (at least bytes.size()) bytes from bytes.data()
// on may be read, though only bytes.size() are decoded: with 65 or more, a short text is
// decoded as one block instead of one character at a time.
char16_t* DecodeInto(std::string_view bytes, std::size_t readable, char16_t* out);

// A pair that WriteInEncodedForm rewrote: where it stands and the bytes it had.
struct RewrittenPair {
    std::size_t at;
    std::array<char, 2> bytes;
};

// Rewrites every duplicate code of the `length` bytes from `bytes` on as the pair that
// EncodeAnsi writes for its character: the bytes are then what decoding and encoding them
// gives, no longer and no shorter. `readable` bytes (at least `length`) from `bytes` on may
// be read, which lets the bytes be read 64 at a time up to the end. `rewritten`, when given,
// receives every pair that changed, so that its bytes can be put back.
void WriteInEncodedForm(char* bytes, std::size_t length, std::size_t readable,
                        std::vector<RewrittenPair>* rewritten = nullptr);
// The pairs that WriteInEncodedForm would rewrite, appended to `found`, without writing: for
// bytes that may only be read.
void FindRewrittenPairs(const char* bytes, std::size_t length, std::size_t readable,
                        std::vector<RewrittenPair>& found);

inline constexpr char16_t EscapeBase = 0xDC00;  // a byte b that begins no character: EscapeBase+b
inline constexpr char SubstituteByte = '?';     // the form of a character that has none

inline bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
inline bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// True when p, before `end`, begins a surrogate pair: one character beyond U+FFFF, which code
// page 932 has not, so its form is one "?".
inline bool IsSurrogatePairAt(const char16_t* p, const char16_t* end) {
    return IsHighSurrogate(p[0]) && p + 1 < end && IsLowSurrogate(p[1]);
}

inline char16_t DecodedUnit(std::uint32_t decoded) { return static_cast<char16_t>(decoded); }
inline std::uint32_t DecodedBytes(std::uint32_t decoded) { return decoded >> 16; }

// The lead byte that `c` stands for when it is the escape of one, else 0 (which is no lead
// byte). Written on its own, such a byte is completed to a pair by a trail byte after it.
inline unsigned char LoneLeadOf(const CodePage932& table, char16_t c) {
    return (table.traits[c] & TraitLoneLead) != 0 ? static_cast<unsigned char>(table.form[c][0])
                                                  : 0;
}

// True when `byte`, written after the lead byte `lead`, completes it to a pair.
inline bool CompletesLead(const CodePage932& table, unsigned char lead, char byte) {
    return DecodedBytes(table.decoded[lead << 8 | static_cast<unsigned char>(byte)]) == 2;
}

// How `c` is written right after the lead byte `lead` left alone: its form when that does not
// begin with a byte that completes `lead`, else the first of its other pairs that does not
// (the bytes a decoded character came from are always such a pair). `kept` is false when
// there is none: the form is written, and the lead byte, which cannot stay alone, as "?".
struct FormAfterLead {
    std::array<char, 2> bytes;
    bool kept;
};
FormAfterLead FormAfterLoneLead(const CodePage932& table, unsigned char lead, char16_t c);

inline int FormBytes(std::uint8_t traits) { return 1 + (traits & TraitWide); }

}  // namespace tavisk
