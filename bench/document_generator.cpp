// SPDX-License-Identifier: MIT
#include "bench/document_generator.h"

#include <array>
#include <random>
#include <vector>

#include "core/ansi.h"
#include "core/key_sort.h"
#include "core/line_table.h"

namespace tavisk::bench {
namespace {

// Read both ways, by NameOf and by DistributionNamed. A new distribution needs a row here and a
// larger array size; without the row NameOf gives an empty name.
constexpr std::array<std::pair<KeyDistribution, std::string_view>, 9> Names{{
    {KeyDistribution::Distinct, "distinct"},
    {KeyDistribution::Sixteen, "sixteen"},
    {KeyDistribution::Ten, "ten"},
    {KeyDistribution::TenHeads, "ten-heads"},
    {KeyDistribution::OneHead, "one-head"},
    {KeyDistribution::AllEqual, "equal"},
    {KeyDistribution::Sorted, "sorted"},
    {KeyDistribution::Reversed, "reversed"},
    {KeyDistribution::SortedHalves, "halves"},
}};

// The length aimed at, without CR LF. Lines vary around it, because words are appended whole.
constexpr std::size_t LineBytes = 60;

// Makes random text in code page 932 from one random engine. Every draw moves the engine on, so
// the order of calls is part of what a seed means: one more draw anywhere changes all the text
// after it. No character made here contains a CR or LF byte, so lines end only where the callers
// append a break.
class TextMaker {
public:
    explicit TextMaker(std::uint64_t seed) : random_(seed) {}

    // Appends words until `out` has grown by at least `bytes` bytes.
    void AppendWords(std::string& out, std::size_t bytes) {
        const std::size_t goal = out.size() + bytes;
        // The size is checked before each word, so the last one may run over: six two-byte
        // characters and a space, begun one byte short of the goal, end 12 bytes past it.
        while (out.size() < goal) {
            AppendWord(out);
            if (Below(3) == 0) out += ' ';
        }
    }

    // Appends exactly `bytes` bytes of ASCII and full-width characters; with `fullWidth`, of
    // full-width characters alone (an even number of bytes).
    void AppendHead(std::string& out, std::size_t bytes, bool fullWidth = false) {
        for (std::size_t left = bytes; left > 0;) {
            // A pair is not begun with one byte left, which is what makes the length exact. For an
            // odd `bytes` at least one ASCII character is therefore used, even with `fullWidth`.
            if (left >= 2 && (fullWidth || Below(2) == 0)) {
                AppendKanji(out);
                left -= 2;
            } else {
                out += Ascii();
                --left;
            }
        }
    }

    std::size_t Below(std::size_t n) {
        // The distribution includes both its ends, hence n - 1. `n` must be at least 1, as 0 - 1
        // would wrap to the largest size_t.
        return std::uniform_int_distribution<std::size_t>(0, n - 1)(random_);
    }

private:
    void AppendWord(std::string& out) {
        const std::size_t length = 1 + Below(6);
        switch (Below(5)) {
            case 0:
                for (std::size_t i = 0; i < length; ++i) out += Ascii();
                break;
            case 1:  // half-width katakana, one byte each
                for (std::size_t i = 0; i < length; ++i)
                    out += static_cast<char>(0xA6 + Below(0xDF - 0xA6 + 1));
                break;
            case 2:  // hiragana 0x829F-0x82F1
                for (std::size_t i = 0; i < length; ++i)
                    AppendPair(out, 0x82, 0x9F + Below(0xF1 - 0x9F + 1));
                break;
            case 3:  // katakana 0x8340-0x8396, without the gap at 0x7F; sometimes the long mark
                for (std::size_t i = 0; i < length; ++i) {
                    if (Below(8) == 0) {
                        AppendPair(out, 0x81, 0x5B);
                        continue;
                    }
                    // The draw is one short of the whole range because 0x7F is left out: 0x7E
                    // stays, 0x7F becomes 0x80, and the highest draw, 0x95, becomes 0x96.
                    std::size_t trail = 0x40 + Below(0x96 - 0x40);
                    if (trail >= 0x7F) ++trail;
                    AppendPair(out, 0x83, trail);
                }
                break;
            default:
                for (std::size_t i = 0; i < length; ++i) AppendKanji(out);
                break;
        }
    }

    // A kanji of the first level, lead bytes 0x88 (from trail 0x9F) to 0x97.
    void AppendKanji(std::string& out) {
        const std::size_t lead = 0x88 + Below(0x97 - 0x88 + 1);
        // Lead 0x88 has 94 trails here and the other leads 188 each. As the lead is drawn evenly,
        // a kanji under 0x88 comes up twice as often as another.
        std::size_t trail =
            lead == 0x88 ? 0x9F + Below(0xFC - 0x9F + 1) : 0x40 + Below(0xFC - 0x40);
        if (lead != 0x88 && trail >= 0x7F) ++trail;
        AppendPair(out, lead, trail);
    }

    static void AppendPair(std::string& out, std::size_t lead, std::size_t trail) {
        out += static_cast<char>(lead);
        out += static_cast<char>(trail);
    }

    char Ascii() {
        static constexpr std::string_view Letters =
            "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-_.,:()";
        return Letters[Below(Letters.size())];
    }

    std::mt19937_64 random_;
};

std::string RandomLines(TextMaker& maker, std::size_t lines) {
    std::string document;
    document.reserve(lines * (LineBytes + 8));
    for (std::size_t i = 0; i < lines; ++i) {
        // Asks for 54 to 65 bytes; with the overrun of the last word a line has at most 77 before
        // its CR LF.
        maker.AppendWords(document, LineBytes - 6 + maker.Below(12));
        document += "\r\n";
    }
    return document;
}

// Lines of one of `keys` behind random heads up to the key column.
std::string LinesOfKeys(TextMaker& maker, std::size_t lines, std::size_t keys) {
    std::vector<std::string> texts(keys);
    // At least 47 bytes, which with the 9 of the head makes a line of 56 or more.
    for (std::string& key : texts) maker.AppendWords(key, LineBytes - KeyColumn - 3);
    std::string document;
    for (std::size_t i = 0; i < lines; ++i) {
        // Exactly 9 bytes, so that the key starts at byte column 10, counted from 1, and no
        // two-byte character straddles that column.
        maker.AppendHead(document, KeyColumn - 1);
        document += texts[maker.Below(texts.size())];
        document += "\r\n";
    }
    return document;
}

// Lines whose keys begin with one of `heads` shared heads of `headBytes` bytes (full-width
// characters alone when `fullWidth`), then go on with random words, behind random heads up to
// the key column: what dictionaries and tables whose fields start alike give.
std::string LinesOfSharedHeads(TextMaker& maker, std::size_t lines, std::size_t heads,
                               std::size_t headBytes, bool fullWidth) {
    std::vector<std::string> shared(heads);
    for (std::string& head : shared) maker.AppendHead(head, headBytes, fullWidth);
    // 26 for a head of 24 bytes, 18 for one of 32. The arithmetic is unsigned and 6 more are taken
    // off below, so `headBytes` may be 44 at most before it wraps.
    const std::size_t tail = LineBytes - KeyColumn - headBytes;
    std::string document;
    document.reserve(lines * (LineBytes + 8));
    for (std::size_t i = 0; i < lines; ++i) {
        maker.AppendHead(document, KeyColumn - 1);
        document += shared[maker.Below(shared.size())];
        maker.AppendWords(document, tail - 6 + maker.Below(12));
        document += "\r\n";
    }
    return document;
}

// Sorts with the engine's own line table and sort, so the order is the one its commands give. The
// caption "10" is KeyColumn written out, and the two must change together.
std::string Sorted(const std::string& document, bool descending) {
    LineTable table = BuildLineTable(DecodeAnsi(document), u"10");
    if (descending) {
        SortDescending(table);
    } else {
        SortAscending(table);
    }
    return EncodeAnsi(JoinLineTable(table));
}

}  // namespace

std::int32_t ColumnFor(KeyDistribution distribution) {
    // 1000 is far beyond the longest line that RandomLines makes, so no line reaches the column.
    return distribution == KeyDistribution::AllEqual ? 1000 : KeyColumn;
}

std::string_view NameOf(KeyDistribution distribution) {
    for (const auto& [d, name] : Names) {
        if (d == distribution) return name;
    }
    return {};
}

std::optional<KeyDistribution> DistributionNamed(std::string_view name) {
    for (const auto& [d, n] : Names) {
        if (n == name) return d;
    }
    return std::nullopt;
}

std::string GenerateDocument(std::size_t lines, KeyDistribution distribution, std::uint64_t seed) {
    TextMaker maker(seed);
    switch (distribution) {
        case KeyDistribution::Distinct:
        // The same bytes as Distinct for the same seed; only the column from ColumnFor makes the
        // keys empty.
        case KeyDistribution::AllEqual:
            return RandomLines(maker, lines);
        case KeyDistribution::Sixteen:
            return LinesOfKeys(maker, lines, 16);
        case KeyDistribution::Ten:
            return LinesOfKeys(maker, lines, 10);
        case KeyDistribution::TenHeads:
            return LinesOfSharedHeads(maker, lines, 10, 24, false);
        case KeyDistribution::OneHead:
            return LinesOfSharedHeads(maker, lines, 1, 32, true);
        case KeyDistribution::Sorted:
            return Sorted(RandomLines(maker, lines), false);
        case KeyDistribution::Reversed:
            return Sorted(RandomLines(maker, lines), true);
        case KeyDistribution::SortedHalves: {
            // Both halves draw on one maker, so the second goes on with new text. The named
            // variable makes sure that this half is made first, since the operands of + may be
            // evaluated in either order. An odd count leaves the extra line to the second half: 7
            // gives 3 and 4.
            const std::string first = Sorted(RandomLines(maker, lines / 2), false);
            return first + Sorted(RandomLines(maker, lines - lines / 2), false);
        }
    }
    return {};
}

}  // namespace tavisk::bench
