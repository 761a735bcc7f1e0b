// SPDX-License-Identifier: MIT
#include "core/utf8.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#include <vector>

#include "core/byte_masks.h"
#include "core/byte_words.h"
#include "core/cell_width.h"
#include "core/code_page_932.h"
#include "core/utf8_character.h"
#include "core/worker_threads.h"

namespace tavisk {
namespace {

bool EightAscii(const unsigned char* p) {
    std::uint64_t word;
    std::memcpy(&word, p, sizeof word);
    return (word & HighBits) == 0;
}

// Eight bytes checked at once, for text of ASCII and characters of two and three bytes, each
// byte's traits in its high bit: where each lead byte asks for continuation bytes, and whether
// they are where the continuation bytes are. A word that holds a lead byte whose second byte
// has a narrower range (E0, ED), one of four bytes, or a byte that begins nothing (C0, C1, F5
// and up) is not `plain`, and is read a character at a time; so is a word that such a test
// cannot clear for certain.
struct WordCheck {
    bool plain;
    bool valid;
    bool nonAscii;
    std::uint64_t pending;  // continuation bytes asked of the next word, at bytes 0 and 1
};

WordCheck WordSequences(const unsigned char* p, std::uint64_t pending) {
    const std::uint64_t w = LoadLittleEndian(p);
    const std::uint64_t b7 = w & HighBits;
    if (b7 == 0 && pending == 0) return {true, true, false, 0};
    const std::uint64_t b6 = (w << 1) & HighBits;
    const std::uint64_t b5 = (w << 2) & HighBits;
    const std::uint64_t b4 = (w << 3) & HighBits;
    const std::uint64_t rare = (b7 & b6 & b5 & b4) |  // F0 and up
                               MaybeEqual(w & 0xFEFEFEFEFEFEFEFEu, 0xC0) | MaybeEqual(w, 0xE0) |
                               MaybeEqual(w, 0xED);
    if (rare != 0) return {false, false, true, 0};
    const std::uint64_t continuation = b7 & ~b6;
    const std::uint64_t lead2 = b7 & b6 & ~b5;
    const std::uint64_t lead3 = b7 & b6 & b5;
    const std::uint64_t asked = pending | (lead2 | lead3) << 8 | lead3 << 16;
    return {true, asked == continuation, true, (lead2 | lead3) >> 56 | lead3 >> 48};
}

// Passes over the continuation bytes that the word before asked of this one; false when they
// are not there.
bool SkipPending(const unsigned char*& p, const unsigned char* end, std::uint64_t pending) {
    const std::size_t count = pending == 0 ? 0 : (pending >> 15 & 1) != 0 ? 2 : 1;
    if (static_cast<std::size_t>(end - p) < count) return false;
    for (std::size_t k = 0; k < count; ++k) {
        if (!IsUtf8Continuation(p[k])) return false;
    }
    p += count;
    return true;
}

// Reads characters one at a time from p until it has passed `until`, as far as `end` lets a
// sequence run on; false at a byte that begins no well-formed sequence.
bool ReadCharacters(const unsigned char*& p, const unsigned char* until, const unsigned char* end,
                    Utf8Check& check) {
    while (p < until) {
        char32_t c;
        const int length = Utf8SequenceAt(p, static_cast<std::size_t>(end - p), c);
        if (length == 0) return false;
        check.anyNonAscii = check.anyNonAscii || length > 1;
        p += length;
    }
    return true;
}

// The bytes and cells of a character, as the reading of a line's cells counts them.
struct CharacterCells {
    std::size_t bytes;
    std::size_t cells;
};

// Any character but ASCII and the three-byte characters that code page 932 holds exactly, and
// an escape: out of the way of the reading of common ones, which then keeps what it reads in
// registers.
[[gnu::noinline]] CharacterCells RareCharacterCells(const CodePage932& table,
                                                    const unsigned char* p, std::size_t available) {
    char32_t c;
    const int bytes = Utf8CharacterAt(p, available, c);
    return {static_cast<std::size_t>(bytes), static_cast<std::size_t>(Utf8CellsOf(table, c))};
}

void AppendUtf8(char32_t c, std::string& out) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | c >> 6);
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | c >> 12);
        out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | c >> 18);
        out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
        out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

}  // namespace

// The ranges of the second byte leave out overlong forms, surrogates and code points beyond
// U+10FFFF.
int LongUtf8SequenceAt(const unsigned char* p, std::size_t available, char32_t& c) {
    const unsigned char lead = p[0];
    int length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    if (available < static_cast<std::size_t>(length) || p[1] < low || p[1] > high) return 0;
    char32_t code = lead & (0x7F >> length);
    for (int k = 1; k < length; ++k) {
        if (!IsUtf8Continuation(p[k])) return 0;
        code = code << 6 | (p[k] & 0x3F);
    }
    c = code;
    return length;
}

Utf8Check CheckUtf8(std::string_view bytes, const ByteMasks& masks) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const unsigned char* const end = p + bytes.size();
    Utf8Check check;
    // Continuation bytes that a character of the words before asks of the next word, as
    // WordSequences gives them.
    std::uint64_t pending = 0;
    // Reads words from p until it has passed `until`.
    const auto checkWords = [&](const unsigned char* until) {
        while (p < until && end - p >= 8) {
            const WordCheck word = WordSequences(p, pending);
            if (word.plain) {
                check.anyNonAscii = check.anyNonAscii || word.nonAscii;
                if (!word.valid) return false;
                pending = word.pending;
                p += 8;
                continue;
            }
            // A rarer character in the word: read from the first character that begins in
            // it, one at a time, past its end.
            const unsigned char* const wordEnd = p + 8;
            if (!SkipPending(p, end, pending) || !ReadCharacters(p, wordEnd, end, check)) {
                return false;
            }
            pending = 0;
        }
        return true;
    };
    // Whole blocks of the most common bytes are checked 64 at a time; a block with a rarer
    // byte is read a word at a time, and then the blocks go on after it.
    while (end - p >= 64) {
        const ByteMasks::Utf8Blocks blocks = masks.CheckUtf8Blocks(
            p, static_cast<std::size_t>(end - p), (pending >> 7 & 1) | (pending >> 14 & 2));
        check.anyNonAscii = check.anyNonAscii || blocks.nonAscii;
        if (!blocks.valid) return {false, true};
        p += blocks.stop;
        pending = (blocks.pending & 1) << 7 | (blocks.pending & 2) << 14;
        if (end - p >= 64 && !checkWords(p + 64)) return {false, true};
    }
    if (!checkWords(end)) return {false, true};
    if (!SkipPending(p, end, pending) || !ReadCharacters(p, end, end, check)) return {false, true};
    return check;
}

Utf8Check CheckUtf8(std::string_view bytes) { return CheckUtf8(bytes, ChosenByteMasks()); }

Utf8Check CheckUtf8InParts(std::string_view bytes, std::size_t parts) {
    constexpr std::size_t BytesPerPart = std::size_t{4} << 20;
    if (parts == 0) parts = PartsFor(bytes.size(), BytesPerPart);
    if (parts <= 1) return CheckUtf8(bytes);
    // Each part but the first begins at the first byte from its place on that is no
    // continuation byte: no well-formed sequence runs on over one, so each part is read as the
    // whole is. Where the first three bytes from the place all are, a fourth makes a run that
    // no character holds, and the part that begins with it is not valid, as the whole is not.
    std::vector<std::size_t> start(parts + 1, bytes.size());
    start[0] = 0;
    for (std::size_t p = 1; p < parts; ++p) {
        std::size_t at = std::max(start[p - 1], bytes.size() * p / parts);
        for (std::size_t k = 0; k < 3 && at < bytes.size() &&
                                IsUtf8Continuation(static_cast<unsigned char>(bytes[at]));
             ++k) {
            ++at;
        }
        start[p] = at;
    }
    std::vector<Utf8Check> checks(parts);
    RunParts(parts, [&](std::size_t p) {
        checks[p] = CheckUtf8(bytes.substr(start[p], start[p + 1] - start[p]));
    });
    Utf8Check check;
    for (const Utf8Check& part : checks) {
        if (!part.valid) return {false, true};
        check.anyNonAscii = check.anyNonAscii || part.anyNonAscii;
    }
    return check;
}

char16_t* DecodeUtf8Into(std::string_view bytes, char16_t* out) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const unsigned char* const end = p + bytes.size();
    while (p != end) {
        if (end - p >= 8 && EightAscii(p)) {
            out = std::copy_n(p, 8, out);
            p += 8;
            continue;
        }
        char32_t c;
        p += Utf8CharacterAt(p, static_cast<std::size_t>(end - p), c);
        if (c >= 0x10000) {
            *out++ = static_cast<char16_t>(0xD7C0 + (c >> 10));
            *out++ = static_cast<char16_t>(0xDC00 | (c & 0x3FF));
        } else {
            *out++ = static_cast<char16_t>(c);
        }
    }
    return out;
}

std::size_t Utf8CompleteLength(std::string_view bytes) {
    // No sequence runs on over a byte that is no continuation byte, so such a byte among the
    // last three, one that is not ASCII, is where the only sequence that may be cut begins.
    // Before the last three bytes every sequence can be read whole.
    const std::size_t count = bytes.size();
    for (std::size_t i = count; i > 0 && count - i < 3; --i) {
        const auto byte = static_cast<unsigned char>(bytes[i - 1]);
        if (byte >= 0xC0) return i - 1;
    }
    return count;
}

std::u16string DecodeUtf8(std::string_view bytes) {
    std::u16string text(bytes.size(), u'\0');
    text.resize(static_cast<std::size_t>(DecodeUtf8Into(bytes, text.data()) - text.data()));
    return text;
}

std::string EncodeUtf8(std::u16string_view text, std::size_t* inexact) {
    std::string bytes;
    bytes.reserve(text.size() + text.size() / 2);
    std::size_t notExact = 0;
    // Where the escape of a lead byte was written: only the escapes of continuation bytes, which
    // no character's bytes begin with, can complete it.
    std::size_t loneLead = std::string::npos;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i];
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            AppendUtf8(0x10000 + ((char32_t{unit} - 0xD800) << 10) + (text[++i] - 0xDC00), bytes);
        } else if (unit >= 0xDC80 && unit <= 0xDCFF) {
            const auto byte = static_cast<unsigned char>(unit - 0xDC00);
            if (IsUtf8Continuation(byte) && loneLead != std::string::npos) {
                // The lead byte with the bytes after it: whether they now read as a character.
                bytes += static_cast<char>(byte);
                char32_t c;
                const auto* p = reinterpret_cast<const unsigned char*>(bytes.data()) + loneLead;
                if (Utf8SequenceAt(p, bytes.size() - loneLead, c) != 0) {
                    bytes[loneLead] = '?';
                    ++notExact;
                    loneLead = std::string::npos;
                }
                continue;
            }
            loneLead = byte >= 0xC2 && byte <= 0xF4 ? bytes.size() : std::string::npos;
            bytes += static_cast<char>(byte);  // an escape: the byte it stands for
            continue;
        } else if (unit >= 0xD800 && unit <= 0xDFFF) {
            AppendUtf8(0xFFFD, bytes);
            ++notExact;
        } else {
            AppendUtf8(unit, bytes);
        }
        loneLead = std::string::npos;
    }
    if (inexact != nullptr) *inexact = notExact;
    return bytes;
}

std::string_view Utf8KeyBytesOf(std::string_view line, std::int32_t column) {
    return Utf8KeyBytesOf(CodePage932Table(), line, column);
}

std::string_view Utf8KeyBytesOf(const CodePage932& table, std::string_view line,
                                std::int32_t column) {
    const auto skipped = static_cast<std::size_t>(column - 1);
    // No character takes more cells than bytes: a line of no more bytes than the column skips
    // has no key.
    if (line.size() <= skipped) return {};
    const auto* const p = reinterpret_cast<const unsigned char*>(line.data());
    std::size_t at = 0;
    while (at < skipped && p[at] < 0x80) ++at;  // ASCII: a cell a byte
    std::size_t cells = at;
    // ASCII and the three-byte characters that code page 932 holds exactly (the kana and kanji
    // of Japanese text) are read in the loop; any other, or an escape, by a call out of its way.
    const std::uint8_t* const traits = table.traits.data();
    while (cells < skipped && at < line.size()) {
        const std::uint32_t lead = p[at];
        if (lead < 0x80) {
            ++at;
            ++cells;
            continue;
        }
        if ((lead & 0xF0) == 0xE0 && line.size() - at >= 3 && IsUtf8Continuation(p[at + 1]) &&
            IsUtf8Continuation(p[at + 2])) {
            const std::uint32_t code =
                (lead & 0x0F) << 12 | (p[at + 1] & 0x3Fu) << 6 | (p[at + 2] & 0x3Fu);
            const std::uint8_t trait = traits[code];
            if (code >= 0x800 && (code & 0xF800) != 0xD800 && (trait & TraitInexact) == 0) {
                at += 3;
                cells += static_cast<std::size_t>(FormBytes(trait));
                continue;
            }
        }
        const CharacterCells rare = RareCharacterCells(table, p + at, line.size() - at);
        at += rare.bytes;
        cells += rare.cells;
    }
    return cells < skipped ? std::string_view() : line.substr(at);
}

std::string_view Utf8KeyBytesOf(std::string_view line, std::int32_t first, std::int32_t last) {
    // No character takes more cells than bytes: a line of no more bytes than `last` ends
    // within it.
    if (last == std::numeric_limits<std::int32_t>::max() ||
        line.size() <= static_cast<std::size_t>(last)) {
        return Utf8KeyBytesOf(line, first);
    }
    const auto* const p = reinterpret_cast<const unsigned char*>(line.data());
    // One walk: the key begins at the first character that begins at `first` or later, and
    // ends before the first that ends after `last`.
    std::int64_t column = 1;  // where the character at `at` begins
    std::size_t at = 0;
    std::size_t from = line.size();
    const CodePage932& table = CodePage932Table();
    while (at < line.size()) {
        if (p[at] < 0x80) {
            if (column >= first && from == line.size()) from = at;
            if (column > last) break;
            ++column;
            ++at;
            continue;
        }
        char32_t c;
        const int length = Utf8CharacterAt(p + at, line.size() - at, c);
        const int cells = Utf8CellsOf(table, c);
        if (column >= first && from == line.size()) from = at;
        if (column + cells - 1 > last) break;
        column += cells;
        at += static_cast<std::size_t>(length);
    }
    return from < at ? line.substr(from, at - from) : std::string_view();
}

}  // namespace tavisk
