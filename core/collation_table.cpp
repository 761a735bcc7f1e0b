#include "core/collation_table.h"

#include <unicode/ucol.h>
#include <unicode/uniset.h>
#include <unicode/usetiter.h>

#include <algorithm>
#include <stdexcept>
#include <string>

#include "core/code_page_932.h"

namespace tavisk {
namespace {

constexpr std::size_t CodeUnits = 0x10000;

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
icu::UnicodeSet ContextStrings(const KeyCollator& collator, bool withPrefixes) {
    icu::UnicodeSet contractions;
    UErrorCode status = U_ZERO_ERROR;
    ucol_getContractionsAndExpansions(collator.Icu().toUCollator(), contractions.toUSet(),
                                      nullptr, withPrefixes, &status);
    if (U_FAILURE(status)) throw std::runtime_error("the collator lists no contractions");
    return contractions;
}

// The sequence a comparison at secondary strength looks at: the non-zero primaries, a zero,
// the non-zero secondaries.
std::vector<std::uint32_t> ComparisonCode(const std::vector<CollationElement>& elements) {
    std::vector<std::uint32_t> code;
    for (const CollationElement& e : elements) {
        if (e.primary != 0) code.push_back(e.primary);
    }
    code.push_back(0);
    for (const CollationElement& e : elements) {
        if (e.secondary != 0) code.push_back(e.secondary);
    }
    return code;
}

}  // namespace

CollationTable::CollationTable(const KeyCollator& collator)
    : kind_(CodeUnits, Unknown), plain_(CodeUnits), unclear_(CodeUnits, false) {
    const std::vector<bool> repertoire = CodePageRepertoire();
    CollationElementReader reader(collator);
    std::vector<CollationElement> read;
    for (std::size_t c = 0; c < CodeUnits; ++c) {
        if (!repertoire[c]) continue;
        const char16_t unit = static_cast<char16_t>(c);
        reader.Read(std::u16string_view(&unit, 1), read);
        plain_[c] = Add(read);
        kind_[c] = Plain;
    }

    // A code unit that begins a contraction is weighed together with what follows it.
    const icu::UnicodeSet contractions = ContextStrings(collator, false);
    for (icu::UnicodeSetIterator it(contractions); it.next();) {
        const UChar32 first = CodePointsOf(it.getString()).front();
        if (first < static_cast<UChar32>(CodeUnits)) kind_[first] = Unknown;
    }

    // The marks weighed after the character before them: "previous mark" strings.
    icu::UnicodeSet prefixed = ContextStrings(collator, true);
    prefixed.removeAll(contractions);
    for (icu::UnicodeSetIterator it(prefixed); it.next();) {
        const std::vector<UChar32> points = CodePointsOf(it.getString());
        const UChar32 mark = points.back();
        if (points.size() < 2 || mark >= static_cast<UChar32>(CodeUnits)) continue;
        if (kind_[mark] == Plain) kind_[mark] = AfterPrevious;
        const UChar32 previous = points[points.size() - 2];
        if (previous >= static_cast<UChar32>(CodeUnits)) continue;
        if (points.size() > 2) {
            // The mark reads further back than one code unit after this one.
            unclear_[previous] = true;
            continue;
        }
        if (kind_[previous] == Unknown) continue;
        const char16_t pair[2] = {static_cast<char16_t>(previous), static_cast<char16_t>(mark)};
        reader.Read(std::u16string_view(pair, 2), read);
        const Span before = plain_[previous];
        const bool previousUnchanged =
            read.size() >= before.count &&
            std::equal(read.begin(), read.begin() + before.count, elements_.begin() + before.first,
                       [](const CollationElement& a, const CollationElement& b) {
                           return a.primary == b.primary && a.secondary == b.secondary;
                       });
        if (!previousUnchanged) {
            kind_[mark] = Unknown;
            continue;
        }
        afterPrevious_[std::uint32_t(previous) << 16 | std::uint32_t(mark)] =
            Add({read.begin() + before.count, read.end()});
    }

    for (const CollationElement& e : elements_) {
        if (e.primary != 0) primaries_.push_back(e.primary);
    }
    std::sort(primaries_.begin(), primaries_.end());
    primaries_.erase(std::unique(primaries_.begin(), primaries_.end()), primaries_.end());
    if (primaries_.size() * 2 + 3 > 0xFFFF) throw std::runtime_error("too many primary weights");
    numbers_.reserve(elements_.size());
    for (const CollationElement& e : elements_) {
        numbers_.push_back(e.primary == 0 ? 0 : PrimaryNumber(e.primary));
    }

    trusted_ = AgreesWithCollator(collator);
    if (!trusted_) std::fill(kind_.begin(), kind_.end(), Unknown);
}

std::uint16_t CollationTable::PrimaryNumber(std::uint32_t primary) const {
    const auto at = std::lower_bound(primaries_.begin(), primaries_.end(), primary);
    const auto index = static_cast<std::uint16_t>(at - primaries_.begin());
    const bool known = at != primaries_.end() && *at == primary;
    return static_cast<std::uint16_t>(2 * index + (known ? 3 : 2));
}

CollationTable::Span CollationTable::Add(const std::vector<CollationElement>& elements) {
    const Span span{static_cast<std::uint32_t>(elements_.size()),
                    static_cast<std::uint32_t>(elements.size())};
    elements_.insert(elements_.end(), elements.begin(), elements.end());
    return span;
}

// Orders the table's code units, and the marks after each character they follow, by the
// elements the table holds, and asks the collator whether neighbours compare that way.
bool CollationTable::AgreesWithCollator(const KeyCollator& collator) const {
    std::vector<std::u16string> texts;
    for (std::size_t c = 0; c < CodeUnits; ++c) {
        if (kind_[c] != Unknown) texts.emplace_back(1, static_cast<char16_t>(c));
    }
    for (const auto& [pair, span] : afterPrevious_) {
        texts.push_back({static_cast<char16_t>(pair >> 16), static_cast<char16_t>(pair & 0xFFFF)});
    }
    std::vector<std::pair<std::vector<std::uint32_t>, std::size_t>> codes;
    for (std::size_t t = 0; t < texts.size(); ++t) {
        std::vector<CollationElement> elements;
        Visit(texts[t], [&](const CollationElement& e, std::uint16_t) {
            elements.push_back(e);
            return true;
        });
        codes.emplace_back(ComparisonCode(elements), t);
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

const CollationTable& KeyCollationTable() {
    static const CollationTable table{KeyCollator()};
    return table;
}

}  // namespace tavisk
