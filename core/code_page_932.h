#pragma once
// Lookup tables of code page 932, filled once from ICU's "windows-31j" converter, so that the
// codec and the line table never call into ICU for each character.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace tavisk {

// Traits of a UTF-16 code unit when it is written in code page 932.
enum CodeUnitTrait : std::uint8_t {
    TraitWide = 1,     // its form is two bytes
    TraitInexact = 2,  // reading its form back gives another character (or it has no form)
    // Its form, read back, may give another character or run into what follows it: it has no
    // exact form, or its form is a lone lead byte that the next byte could complete.
    TraitUnstable = 4,
};

struct CodePage932 {
    // Decoding. Bytes 0x00-0x7F are themselves and are not looked up.
    std::array<char16_t, 256> singleByte{};   // the character of a byte on its own, 0 if none
    std::array<std::int16_t, 256> leadRow{};  // row of a lead byte in pairs, -1 if not a lead
    std::vector<char16_t> pairs;              // row * 256 + trail -> character, 0 if none

    // Encoding of code units 0x80-0xFFFF: 0 when there is no form, a value below 0x100 for a
    // one-byte form, otherwise the lead byte in the high and the trail byte in the low half.
    std::array<std::uint16_t, 0x10000> form{};
    std::array<std::uint8_t, 0x10000> traits{};
};

// The tables, built on first use (thread-safe).
const CodePage932& CodePage932Table();

inline constexpr char16_t EscapeBase = 0xDC00;  // a byte b that begins no character: EscapeBase+b
inline constexpr char SubstituteByte = '?';     // the form of a character that has none

inline bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
inline bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// The number of code units of the character that starts at text[i]: 2 for a surrogate pair.
inline std::size_t UnitsOfCharAt(std::u16string_view text, std::size_t i) {
    return IsHighSurrogate(text[i]) && i + 1 < text.size() && IsLowSurrogate(text[i + 1]) ? 2 : 1;
}

// The number of bytes of the form of the character that starts with code unit c (a character
// beyond U+FFFF has no form and becomes one "?").
inline int BytesOfCharStartingWith(const CodePage932& table, char16_t c) {
    return c < 0x80 ? 1 : 1 + (table.traits[c] & TraitWide);
}

}  // namespace tavisk
