// SPDX-License-Identifier: MIT
#pragma once
// The collation weights of single code units, read from the collator once, so that most keys
// can be weighed without asking the collator per key.
//
// A key's weights are the weights of its code units one after another, except where the
// collator reads more than one code unit at once: contractions (a code unit that begins one
// is not in the table) and the prolonged sound and iteration marks (ー ゝ ゞ ヽ ヾ), whose
// weights follow the character before them; those are kept per preceding code unit.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "core/key_collator.h"

namespace tavisk {

// One collation element in the table's terms. Two texts compare as their elements do: first
// the sequences of their non-zero primary numbers, then the sequences of their non-zero
// secondary weights, each lexicographically, a sequence before every longer one it begins.
struct TableElement {
    std::uint16_t primary;    // the primary weight's place among the table's primaries, 1 up
    std::uint16_t secondary;  // the secondary weight itself
    bool operator==(const TableElement&) const = default;
};

// A run of elements in a table's list of elements.
struct ElementSpan {
    std::uint32_t first = 0;
    std::uint32_t count = 0;
    bool operator==(const ElementSpan&) const = default;
};

// The elements of a mark after one code unit, under previous << 16 | mark.
struct MarkElements {
    std::uint32_t pair;
    ElementSpan span;
    bool operator==(const MarkElements&) const = default;
};

// Everything a table holds. These are views: of the table's own storage when it was read from
// the collator, or of arrays that the build read from it and compiled into the program.
struct CollationTableContents {
    std::span<const std::uint8_t> kinds;          // per code unit, a CollationTable::Kind
    std::span<const std::uint8_t> unclear;        // per code unit: 1 when a mark after it needs
                                                  // more than it to weigh
    std::span<const ElementSpan> plain;           // per code unit: its elements on their own
    std::span<const MarkElements> afterPrevious;  // ordered by pair
    std::span<const TableElement> elements;
    std::span<const std::uint32_t> single;  // per code unit: SingleElement
    bool trusted = false;
};

class CollationTable {
public:
    // Reads the table from the collator, which takes tens of milliseconds.
    explicit CollationTable(const KeyCollator& collator);
    // A table of contents read before (compiled into the program), which outlive it.
    explicit CollationTable(const CollationTableContents& contents) : contents_(contents) {}

    static constexpr std::size_t CodeUnits = 0x10000;
    enum Kind : std::uint8_t { Unknown, Plain, AfterPrevious };

    const CollationTableContents& Contents() const { return contents_; }

    // False when the table disagreed with the collator's own comparison (an ICU whose data
    // it does not understand); then it weighs nothing.
    bool Trusted() const { return contents_.trusted; }

    // Calls visit(element) for the elements of `key` in order until visit returns false, and
    // returns true. Returns false when it reaches a code unit that the table cannot weigh on
    // its own before visit has had enough: then only the collator can weigh the key.
    template <typename Visitor>
    bool Visit(std::u16string_view key, Visitor&& visit) const;

    // What Visit does at one code unit of a key: `c` follows `previous`, or begins the key when
    // `first`. Returns Weighed when visit wants more, Enough once it has had enough, and
    // Unweighed when the table cannot weigh c there. A key read one character at a time (from
    // its bytes, say) is visited with this.
    enum Visited : std::uint8_t { Weighed, Enough, Unweighed };
    template <typename Visitor>
    Visited VisitUnit(char16_t previous, bool first, char16_t c, Visitor&& visit) const;

    // The one element of a code unit that has exactly one whatever surrounds it, as primary
    // << 16 | secondary; NotSingle for every other code unit. The quick way through a key.
    static constexpr std::uint32_t NotSingle = 0xFFFFFFFFu;
    std::uint32_t SingleElement(char16_t c) const { return contents_.single[c]; }

private:
    // The storage of a table read from the collator.
    struct Storage {
        std::vector<std::uint8_t> kinds;
        std::vector<std::uint8_t> unclear;
        std::vector<ElementSpan> plain;
        std::vector<MarkElements> afterPrevious;
        std::vector<TableElement> elements;
        std::vector<std::uint32_t> single;
    };

    // Inlined wherever keys are read: left out of line, it cost the reading of UTF-8 keys a call
    // for each character without a single element.
    [[gnu::always_inline]] ElementSpan SpanOf(char16_t previous, bool first, char16_t c) const;
    bool AgreesWithCollator(const KeyCollator& collator) const;

    // Held apart, so that the views stay valid when the table moves.
    std::unique_ptr<Storage> storage_;
    CollationTableContents contents_;
};

template <typename Visitor>
bool CollationTable::Visit(std::u16string_view key, Visitor&& visit) const {
    for (std::size_t i = 0; i < key.size(); ++i) {
        switch (VisitUnit(i > 0 ? key[i - 1] : u'\0', i == 0, key[i], visit)) {
            case Weighed:
                break;
            case Enough:
                return true;
            case Unweighed:
                return false;
        }
    }
    return true;
}

template <typename Visitor>
CollationTable::Visited CollationTable::VisitUnit(char16_t previous, bool first, char16_t c,
                                                  Visitor&& visit) const {
    const std::uint8_t kind = contents_.kinds[c];
    if (kind == Unknown || (kind == AfterPrevious && !first && contents_.unclear[previous])) {
        return Unweighed;
    }
    const ElementSpan span = SpanOf(previous, first, c);
    for (std::uint32_t k = span.first; k < span.first + span.count; ++k) {
        if (!visit(contents_.elements[k])) return Enough;
    }
    return Weighed;
}

inline ElementSpan CollationTable::SpanOf(char16_t previous, bool first, char16_t c) const {
    if (contents_.kinds[c] == AfterPrevious && !first) {
        // A few hundred pairs, searched within a few cache lines.
        const std::uint32_t pair = std::uint32_t{previous} << 16 | c;
        const std::span<const MarkElements> marks = contents_.afterPrevious;
        const auto found = std::lower_bound(
            marks.begin(), marks.end(), pair,
            [](const MarkElements& m, std::uint32_t wanted) { return m.pair < wanted; });
        if (found != marks.end() && found->pair == pair) return found->span;
    }
    return contents_.plain[c];
}

}  // namespace tavisk
