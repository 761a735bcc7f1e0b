// SPDX-License-Identifier: MIT
#include "core/collation_table.h"

#include <unicode/ucol.h>
#include <unicode/uniset.h>
#include <unicode/usetiter.h>

#include <algorithm>
#include <map>
#include <set>
#include <stdexcept>
#include <string>

#include "core/code_page_932.h"
#include "core/collation_elements.h"
#include "core/worker_threads.h"

namespace tavisk {
namespace {

constexpr std::size_t CodeUnits = CollationTable::CodeUnits;

// The code units that text read from code page 932 consists of: every character the code
// page can write, and the escapes of the bytes that begin none.
std::vector<bool> CodePageRepertoire() {
    const CodePage932& codePage = CodePage932Table();
    std::vector<bool> in(CodeUnits, false);
    for (std::size_t c = 0; c < CodeUnits; ++c) {
        const bool surrogate = c >= 0xD800 && c <= 0xDFFF;
        in[c] = c < 0x80 || (!surrogate && codePage.form[c][0] != SubstituteByte);
    }
    for (std::size_t byte = 0x80; byte <= 0xFF; ++byte) in[EscapeBase + byte] = true;
    // Noncharacters that the collator gives special meaning.
    in[0xFFFE] = in[0xFFFF] = false;
    return in;
}

std::vector<UChar32> CodePointsOf(const icu::UnicodeString& s) {
    std::vector<UChar32> points;
    for (int32_t i = 0; i < s.length(); i = s.moveIndex32(i, 1)) points.push_back(s.char32At(i));
    return points;
}

// The strings that the collator reads as one unit: contractions, and (with prefixes) the
// marks whose weights depend on the characters before them, written after those.
std::set<std::vector<UChar32>> ContextStrings(const KeyCollator& collator, bool withPrefixes) {
    icu::UnicodeSet found;
    UErrorCode status = U_ZERO_ERROR;
    ucol_getContractionsAndExpansions(collator.Icu().toUCollator(), found.toUSet(), nullptr,
                                      withPrefixes, &status);
    if (U_FAILURE(status)) throw std::runtime_error("the collator lists no contractions");
    std::set<std::vector<UChar32>> strings;
    for (icu::UnicodeSetIterator it(found); it.next();) {
        if (it.isString()) strings.insert(CodePointsOf(it.getString()));
    }
    return strings;
}

bool SameElements(const CollationElement* a, const CollationElement* b, std::size_t count) {
    return std::equal(a, a + count, b, [](const CollationElement& x, const CollationElement& y) {
        return x.primary == y.primary && x.secondary == y.secondary;
    });
}

// What a comparison at secondary strength looks at: the non-zero primaries, a zero, the
// non-zero secondaries.
std::u16string ComparisonCode(const std::vector<TableElement>& elements) {
    std::u16string code;
    for (const TableElement& e : elements) {
        if (e.primary != 0) code += static_cast<char16_t>(e.primary);
    }
    code += u'\0';
    for (const TableElement& e : elements) {
        if (e.secondary != 0) code += static_cast<char16_t>(e.secondary);
    }
    return code;
}

// What the collator tells of each code unit on its own, and the strings it reads as one unit.
struct CollatorLists {
    std::vector<bool> repertoire;
    std::vector<std::vector<CollationElement>> plain;  // per code unit of the repertoire
    std::set<std::vector<UChar32>> contractions;
    std::set<std::vector<UChar32>> prefixed;
};

// The collator's lists and its reading of each code unit take a while: side by side, the
// reading in two halves, where there are cores for it.
CollatorLists ReadCollator(const KeyCollator& collator) {
    CollatorLists lists{
        CodePageRepertoire(), std::vector<std::vector<CollationElement>>(CodeUnits), {}, {}};
    const auto gather = [&](std::size_t part) {
        if (part == 0) {
            lists.contractions = ContextStrings(collator, false);
            lists.prefixed = ContextStrings(collator, true);
            return;
        }
        CollationElementReader reader(collator);
        for (std::size_t c = part == 1 ? 0 : CodeUnits / 2; c < CodeUnits / (part == 1 ? 2 : 1);
             ++c) {
            if (!lists.repertoire[c]) continue;
            const char16_t unit = static_cast<char16_t>(c);
            reader.Read(std::u16string_view(&unit, 1), lists.plain[c]);
        }
    };
    if (UsableCores() > 1) {
        RunParts(3, gather);
    } else {
        for (std::size_t part = 0; part < 3; ++part) gather(part);
    }
    return lists;
}

// Every code unit of the repertoire is weighed on its own, but one that begins a contraction:
// that is weighed together with what follows it.
void MarkPlainUnits(const CollatorLists& lists, std::vector<std::uint8_t>& kind) {
    for (std::size_t c = 0; c < CodeUnits; ++c) {
        if (lists.repertoire[c]) kind[c] = CollationTable::Plain;
    }
    for (const std::vector<UChar32>& contraction : lists.contractions) {
        const UChar32 first = contraction.front();
        if (first < static_cast<UChar32>(CodeUnits)) kind[first] = CollationTable::Unknown;
    }
}

// The marks weighed after the character before them ("previous mark" strings): the elements
// that each adds after each character it follows, by pair (previous << 16 | mark). A mark
// that changes the weights of what comes before it is left to the collator.
std::map<std::uint32_t, std::vector<CollationElement>> MarksAfterPrevious(
    const KeyCollator& collator, const CollatorLists& lists, std::vector<std::uint8_t>& kind,
    std::vector<std::uint8_t>& unclear) {
    CollationElementReader reader(collator);
    std::map<std::uint32_t, std::vector<CollationElement>> afterPrevious;
    std::vector<CollationElement> read;
    for (const std::vector<UChar32>& points : lists.prefixed) {
        if (lists.contractions.count(points) != 0) continue;
        const UChar32 mark = points.back();
        if (points.size() < 2 || mark >= static_cast<UChar32>(CodeUnits)) continue;
        if (kind[mark] == CollationTable::Unknown) continue;
        kind[mark] = CollationTable::AfterPrevious;
        const UChar32 previous = points[points.size() - 2];
        if (previous >= static_cast<UChar32>(CodeUnits)) continue;
        if (points.size() > 2) {
            // The mark reads further back than the one code unit before it.
            unclear[previous] = 1;
            continue;
        }
        if (kind[previous] == CollationTable::Unknown) continue;
        const char16_t pair[2] = {static_cast<char16_t>(previous), static_cast<char16_t>(mark)};
        reader.Read(std::u16string_view(pair, 2), read);
        const std::vector<CollationElement>& before = lists.plain[previous];
        if (read.size() < before.size() ||
            !SameElements(read.data(), before.data(), before.size())) {
            kind[mark] = CollationTable::Unknown;  // the mark changed the weights before it
            continue;
        }
        afterPrevious[std::uint32_t(previous) << 16 | std::uint32_t(mark)].assign(
            read.begin() + static_cast<std::ptrdiff_t>(before.size()), read.end());
    }
    return afterPrevious;
}

// The iterator's primaries are not yet reordered by script, so their order is learnt from
// the collator's sort keys of code units that begin with them: each such primary's number in
// that order, from 1. A code unit with a primary that begins none is left to the collator.
std::map<std::uint32_t, std::uint16_t> PrimaryNumbers(const KeyCollator& collator,
                                                      const CollatorLists& lists,
                                                      const std::vector<std::uint8_t>& kind) {
    std::map<std::uint32_t, std::string>
        sortKeyOf;  // primary -> sort key of a unit beginning with it
    for (std::size_t c = 0; c < CodeUnits; ++c) {
        if (kind[c] == CollationTable::Unknown) continue;
        const std::vector<CollationElement>& plain = lists.plain[c];
        const auto first = std::find_if(plain.begin(), plain.end(),
                                        [](const CollationElement& e) { return e.primary != 0; });
        if (first == plain.end() || sortKeyOf.count(first->primary) != 0) continue;
        const char16_t unit = static_cast<char16_t>(c);
        collator.AppendSortKey(std::u16string_view(&unit, 1), sortKeyOf[first->primary]);
    }
    std::vector<std::pair<std::string, std::uint32_t>> byOrder;
    for (const auto& [primary, sortKey] : sortKeyOf) byOrder.emplace_back(sortKey, primary);
    std::sort(byOrder.begin(), byOrder.end());
    if (byOrder.size() >= 0xFFFF) throw std::runtime_error("too many primary weights");
    std::map<std::uint32_t, std::uint16_t> number;
    for (std::size_t k = 0; k < byOrder.size(); ++k) {
        number[byOrder[k].second] = static_cast<std::uint16_t>(k + 1);
    }
    return number;
}

// Appends the elements in the table's form, each primary by its number, and gives where they
// stand; false, appending nothing, when a primary has no number.
bool AppendTableElements(const std::vector<CollationElement>& elements,
                         const std::map<std::uint32_t, std::uint16_t>& number,
                         std::vector<TableElement>& out, ElementSpan& span) {
    std::vector<TableElement> converted;
    for (const CollationElement& e : elements) {
        const auto found = number.find(e.primary);
        if (e.primary != 0 && found == number.end()) return false;
        converted.push_back({e.primary == 0 ? std::uint16_t{0} : found->second, e.secondary});
    }
    span = {static_cast<std::uint32_t>(out.size()), static_cast<std::uint32_t>(converted.size())};
    out.insert(out.end(), converted.begin(), converted.end());
    return true;
}

}  // namespace

CollationTable::CollationTable(const KeyCollator& collator)
    : storage_(std::make_unique<Storage>()) {
    Storage& table = *storage_;
    table.kinds.assign(CodeUnits, Unknown);
    table.unclear.assign(CodeUnits, 0);
    table.plain.assign(CodeUnits, ElementSpan{});
    std::vector<std::uint8_t>& kind = table.kinds;
    const CollatorLists lists = ReadCollator(collator);
    MarkPlainUnits(lists, kind);
    const std::map<std::uint32_t, std::vector<CollationElement>> afterPrevious =
        MarksAfterPrevious(collator, lists, kind, table.unclear);
    const std::map<std::uint32_t, std::uint16_t> number = PrimaryNumbers(collator, lists, kind);

    // The elements of the code units and of the marks after each character, in the table's
    // form; those with a primary that has no number are left to the collator.
    for (std::size_t c = 0; c < CodeUnits; ++c) {
        if (kind[c] != Unknown &&
            !AppendTableElements(lists.plain[c], number, table.elements, table.plain[c])) {
            kind[c] = Unknown;
        }
    }
    for (const auto& [pair, elements] : afterPrevious) {
        ElementSpan span;
        if (AppendTableElements(elements, number, table.elements, span)) {
            table.afterPrevious.push_back({pair, span});
        } else {
            kind[pair & 0xFFFF] = Unknown;
        }
    }

    // The single elements, the fast path through a key; none when the table disagrees with
    // the collator.
    table.single.assign(CodeUnits, NotSingle);
    contents_ = {table.kinds,    table.unclear, table.plain, table.afterPrevious,
                 table.elements, table.single,  false};
    contents_.trusted = AgreesWithCollator(collator);
    if (!contents_.trusted) std::fill(kind.begin(), kind.end(), Unknown);
    for (std::size_t c = 0; c < CodeUnits; ++c) {
        if (kind[c] != Plain || table.plain[c].count != 1) continue;
        const TableElement e = table.elements[table.plain[c].first];
        table.single[c] = std::uint32_t{e.primary} << 16 | e.secondary;
    }
}

// Orders the table's code units, and each mark after each character it follows, by their
// elements in the table, and asks the collator whether neighbours compare that way.
bool CollationTable::AgreesWithCollator(const KeyCollator& collator) const {
    std::vector<std::u16string> texts;
    for (std::size_t c = 0; c < CodeUnits; ++c) {
        if (contents_.kinds[c] != Unknown) texts.emplace_back(1, static_cast<char16_t>(c));
    }
    for (const MarkElements& mark : contents_.afterPrevious) {
        texts.push_back(
            {static_cast<char16_t>(mark.pair >> 16), static_cast<char16_t>(mark.pair & 0xFFFF)});
    }
    std::vector<std::pair<std::u16string, std::size_t>> codes;
    for (std::size_t t = 0; t < texts.size(); ++t) {
        std::vector<TableElement> elements;
        const bool visited = Visit(texts[t], [&](const TableElement& e) {
            elements.push_back(e);
            return true;
        });
        if (visited) codes.emplace_back(ComparisonCode(elements), t);
    }
    std::sort(codes.begin(), codes.end());
    for (std::size_t k = 1; k < codes.size(); ++k) {
        const int expected = codes[k - 1].first == codes[k].first ? 0 : -1;
        if (collator.Compare(texts[codes[k - 1].second], texts[codes[k].second]) != expected) {
            return false;
        }
    }
    return true;
}

}  // namespace tavisk
