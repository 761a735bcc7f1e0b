#pragma once
// The collation weights of single code units, read from the collator once, so that most keys
// can be weighed without asking the collator per key.
//
// A key's weights are the weights of its code units one after another, except where the
// collator reads more than one code unit at once: contractions (a code unit that begins one
// is not in the table) and the prolonged sound and iteration marks (ー ゝ ゞ ヽ ヾ), whose
// weights follow the character before them; those are kept per preceding code unit.
#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/key_collator.h"

namespace tavisk {

// One collation element in the table's terms. Two texts compare as their elements do: first
// the sequences of their non-zero primary numbers, then the sequences of their non-zero
// secondary weights, each lexicographically, a sequence before every longer one it begins.
struct TableElement {
    std::uint16_t primary;    // the primary weight's place among the table's primaries, 1 up
    std::uint16_t secondary;  // the secondary weight itself
};

class CollationTable {
public:
    explicit CollationTable(const KeyCollator& collator);

    // False when the table disagreed with the collator's own comparison (an ICU whose data
    // it does not understand); then it weighs nothing.
    bool Trusted() const { return trusted_; }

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
    std::uint32_t SingleElement(char16_t c) const { return single_[c]; }

private:
    enum Kind : std::uint8_t { Unknown, Plain, AfterPrevious };
    struct Span {
        std::uint32_t first = 0;
        std::uint32_t count = 0;
    };

    Span SpanOf(char16_t previous, bool first, char16_t c) const;
    bool AgreesWithCollator(const KeyCollator& collator) const;

    std::vector<Kind> kind_;     // per code unit
    std::vector<Span> plain_;    // per code unit: its elements on their own
    std::vector<bool> unclear_;  // per code unit: a mark after it needs more than it to weigh
    std::unordered_map<std::uint32_t, Span> afterPrevious_;  // previous << 16 | mark
    std::vector<TableElement> elements_;
    std::vector<std::uint32_t> single_;  // per code unit
    bool trusted_ = false;
};

// The table for the Japanese key collation, built on first use (thread-safe).
const CollationTable& KeyCollationTable();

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
    const Kind kind = kind_[c];
    if (kind == Unknown || (kind == AfterPrevious && !first && unclear_[previous])) {
        return Unweighed;
    }
    const Span span = SpanOf(previous, first, c);
    for (std::uint32_t k = span.first; k < span.first + span.count; ++k) {
        if (!visit(elements_[k])) return Enough;
    }
    return Weighed;
}

inline CollationTable::Span CollationTable::SpanOf(char16_t previous, bool first,
                                                   char16_t c) const {
    if (kind_[c] == AfterPrevious && !first) {
        const auto found = afterPrevious_.find(std::uint32_t{previous} << 16 | c);
        if (found != afterPrevious_.end()) return found->second;
    }
    return plain_[c];
}

}  // namespace tavisk
