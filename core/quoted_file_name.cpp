// SPDX-License-Identifier: MIT
#include "core/quoted_file_name.h"

#include <cstddef>

namespace tavisk {
namespace {

// The length of the UTF-8 character that starts at `at`, or 0 when no valid one starts there
// (a stray trail byte, an overlong form, a surrogate, a cut sequence).
std::size_t Utf8CharacterLength(std::string_view s, std::size_t at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char lead = byte(at);
    if (lead < 0x80) return 1;
    std::size_t length = 0;
    unsigned char lowest = 0x80, highest = 0xBF;  // the range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) lowest = 0xA0;
        if (lead == 0xED) highest = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) lowest = 0x90;
        if (lead == 0xF4) highest = 0x8F;
    } else {
        return 0;
    }
    if (at + length > s.size()) return 0;
    if (byte(at + 1) < lowest || byte(at + 1) > highest) return 0;
    for (std::size_t i = 2; i < length; ++i) {
        if (byte(at + i) < 0x80 || byte(at + i) > 0xBF) return 0;
    }
    return length;
}

// The length of the harmless character at `at`, or 0 when its bytes need escapes.
std::size_t PrintableLength(std::string_view s, std::size_t at) {
    const auto lead = static_cast<unsigned char>(s[at]);
    if (lead < 0x20 || lead == 0x7F) return 0;
    const std::size_t length = Utf8CharacterLength(s, at);
    // U+0080-U+009F, the C1 controls: C2 80 to C2 9F.
    if (length == 2 && lead == 0xC2 && static_cast<unsigned char>(s[at + 1]) < 0xA0) return 0;
    return length;
}

void AppendOctal(std::string& out, unsigned char byte) {
    out += '\\';
    out += static_cast<char>('0' + (byte >> 6));
    out += static_cast<char>('0' + ((byte >> 3) & 7));
    out += static_cast<char>('0' + (byte & 7));
}

}  // namespace

bool NeedsEscapes(std::string_view name) {
    for (std::size_t at = 0; at < name.size();) {
        const std::size_t length = PrintableLength(name, at);
        if (length == 0) return true;
        at += length;
    }
    return false;
}

std::string ShellQuoted(std::string_view name) {
    std::string out;
    enum class Run { None, Quoted, Escaped } run = Run::None;
    const auto enter = [&](Run next) {
        if (run == next) return;
        if (run != Run::None) out += '\'';
        out += next == Run::Escaped ? "$'" : "'";
        run = next;
    };
    for (std::size_t at = 0; at < name.size();) {
        const std::size_t length = PrintableLength(name, at);
        if (length == 0) {
            enter(Run::Escaped);
            AppendOctal(out, static_cast<unsigned char>(name[at]));
            ++at;
            continue;
        }
        enter(Run::Quoted);
        if (name[at] == '\'') {
            out += "'\\''";  // ends the quotes, a quoted quote, and opens them again
        } else {
            out.append(name, at, length);
        }
        at += length;
    }
    if (run == Run::None) return "''";
    out += '\'';
    return out;
}

}  // namespace tavisk
