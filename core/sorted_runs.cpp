// SPDX-License-Identifier: MIT
#include "core/sorted_runs.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <stdexcept>

#include "core/code_page_932.h"
#include "core/collation_elements.h"
#include "core/collation_table.h"
#include "core/document_lines.h"
#include "core/key_collation_table.h"
#include "core/key_collator.h"
#include "core/key_selection.h"
#include "core/numeric_key.h"
#include "core/prefetch.h"
#include "core/utf16.h"

namespace tavisk {
namespace {

// A record: the code's length, the code, the line's length, the line (without its break).
// A length is told in groups of seven bits, the lowest first, each but the last with its high
// bit set: most lines and codes take one byte for it.
constexpr std::size_t MostLengthBytes = 5;

void AppendLength(std::size_t length, std::string& run) {
    if (length > 0xFFFFFFFFu) throw std::length_error("a line of more than 4 GiB cannot be sorted");
    char bytes[MostLengthBytes];
    std::size_t count = 0;
    do {
        bytes[count] = static_cast<char>((length & 0x7F) | (length > 0x7F ? 0x80 : 0));
        length >>= 7;
        ++count;
    } while (length > 0);
    run.append(bytes, count);
}

// Bytewise, a code before every longer one that it begins: the order of the keys.
int CompareCodes(std::string_view a, std::string_view b) {
    const int c = a.compare(b);
    return (c > 0) - (c < 0);
}

// The key's leading number in bytes that compare as the numbers do, and that no other
// number's bytes begin: a sign (negative, zero, positive), then for a number other than 0 the
// count of its whole digits, the digits and a 0 after them, every byte turned round for a
// negative number, in which a larger magnitude comes first.
void AppendNumberCode(const LeadingNumber& number, std::string& code) {
    const bool zero = number.whole.empty() && number.fraction.empty();
    code += static_cast<char>(zero ? 1 : number.negative ? 0 : 2);
    if (zero) return;
    const std::size_t start = code.size();
    const auto digits = static_cast<std::uint32_t>(number.whole.size());
    for (int shift = 24; shift >= 0; shift -= 8) code += static_cast<char>(digits >> shift);
    code += number.whole;
    code += number.fraction;
    code += '\0';
    if (!number.negative) return;
    for (std::size_t i = start; i < code.size(); ++i) code[i] = static_cast<char>(~code[i]);
}

}  // namespace

std::string_view LineEndOf(const SortedRunSettings& settings) {
    return settings.line.zeroTerminated ? RecordEndOf(settings.form)
                                        : LineBreakBytesOf(settings.form);
}

namespace {

// The secondary weights of the collation table numbered densely from 1 in their order, so that
// a secondary takes one byte (two when the table has more than 255 of them).
struct SecondaryNumbers {
    std::vector<std::uint16_t> number = std::vector<std::uint16_t>(0x10000, 0);
    bool wide = false;
    std::uint16_t common = 0;  // the number of the secondary weight of most characters ('a')
};

const SecondaryNumbers& SecondaryNumbersOf(const CollationTable& table) {
    static const SecondaryNumbers numbers = [&] {
        SecondaryNumbers made;
        std::vector<std::uint16_t> seen;
        for (const TableElement& e : table.Contents().elements) {
            if (e.secondary != 0) seen.push_back(e.secondary);
        }
        std::sort(seen.begin(), seen.end());
        seen.erase(std::unique(seen.begin(), seen.end()), seen.end());
        for (std::size_t k = 0; k < seen.size(); ++k) {
            made.number[seen[k]] = static_cast<std::uint16_t>(k + 1);
        }
        made.wide = seen.size() > 0xFF;
        const std::uint32_t a = table.SingleElement(u'a');
        if (a != CollationTable::NotSingle) made.common = made.number[a & 0xFFFF];
        return made;
    }();
    return numbers;
}

// A count in bytes that compare as the counts do, and that no other count's bytes begin: below
// 0xF0 the count itself, else 0xF0 + the number of bytes that follow, then those bytes, high
// first. Turned round (every byte's complement), they compare the other way. Returns the end.
char* WriteCount(std::uint32_t count, bool turnedRound, char* out) {
    const auto put = [&](std::uint32_t byte) {
        *out++ = static_cast<char>(turnedRound ? ~byte : byte);
    };
    if (count < 0xF0) {
        put(count);
        return out;
    }
    int bytes = 1;
    while (bytes < 4 && count >> (8 * bytes) != 0) ++bytes;
    put(0xF0u + static_cast<std::uint32_t>(bytes));
    for (int k = bytes - 1; k >= 0; --k) put((count >> (8 * k)) & 0xFF);
    return out;
}

// Appends the sequence of secondary numbers in bytes that compare as the sequences do, most
// of a key's secondaries being the common one: the sequence is told as runs of k common
// secondaries, each followed by another secondary x or by the end. A run that ends lower
// (x below the common one, or the end) sorts before one that ends higher, whatever their
// lengths; among the lower ones the shorter run first, among the higher ones the longer, and
// at equal lengths by x. So a run is a region byte (1 lower, 2 higher), its length
// (WriteCount, turned round for a higher one), and x unless the sequence ends there. A key all
// of common secondaries takes two bytes.
void AppendSecondaries(std::span<const std::uint16_t> numbers, const SecondaryNumbers& table,
                       std::string& code) {
    // Each run takes at most a region byte, five of its length and two of x.
    std::size_t at = code.size();
    code.resize(at + 8 * (numbers.size() + 1));
    char* out = code.data() + at;
    std::size_t i = 0;
    for (;;) {
        std::size_t k = 0;
        while (i + k < numbers.size() && numbers[i + k] == table.common) ++k;
        const auto run = static_cast<std::uint32_t>(k);
        if (i + k == numbers.size()) {
            *out++ = '\x01';
            out = WriteCount(run, false, out);
            break;
        }
        const std::uint16_t x = numbers[i + k];
        const bool lower = x < table.common;
        *out++ = lower ? '\x01' : '\x02';
        out = WriteCount(run, !lower, out);
        if (table.wide) *out++ = static_cast<char>(x >> 8);
        *out++ = static_cast<char>(x & 0xFF);
        i += k + 1;
    }
    at = static_cast<std::size_t>(out - code.data());
    code.resize(at);
}

// The collator's primary weights that some code unit has as its one element, with the
// table's number of each, read from the collator once, when a key first needs them; ordered by
// weight.
struct PrimaryNumber {
    std::uint32_t weight;
    std::uint16_t number;
};

const std::vector<PrimaryNumber>& PrimaryNumbersOf(const CollationTable& table) {
    static const std::vector<PrimaryNumber> numbers = [&] {
        std::vector<PrimaryNumber> made;
        const KeyCollator collator;
        CollationElementReader reader(collator);
        std::vector<CollationElement> elements;
        for (std::uint32_t c = 0; c < CollationTable::CodeUnits; ++c) {
            const std::uint32_t single = table.SingleElement(static_cast<char16_t>(c));
            if (single == CollationTable::NotSingle || (single >> 16) == 0) continue;
            const char16_t unit = static_cast<char16_t>(c);
            reader.Read({&unit, 1}, elements);
            if (elements.size() == 1) {
                made.push_back({elements[0].primary, static_cast<std::uint16_t>(single >> 16)});
            }
        }
        std::sort(made.begin(), made.end(), [](const PrimaryNumber& a, const PrimaryNumber& b) {
            return a.weight < b.weight;
        });
        made.erase(std::unique(made.begin(), made.end(),
                               [](const PrimaryNumber& a, const PrimaryNumber& b) {
                                   return a.weight == b.weight;
                               }),
                   made.end());
        return made;
    }();
    return numbers;
}

constexpr std::uint32_t LeadOf(std::uint32_t weight) { return weight >> 24; }

// Appends a primary weight of the collator in the table's terms: a weight that the table has,
// its number times two; one that it has not, the table's weight before it in the same lead
// byte, its number times two plus one, and then the weight itself. The collator keeps the
// weights of one lead byte together and in their order (reordering moves whole lead bytes),
// so such a weight sorts after its neighbour and before the next number. False where that
// cannot be told: no weight of the table before it in its lead byte, or the numbers of that
// lead byte not in the order of its weights.
bool AppendPrimary(const std::vector<PrimaryNumber>& numbers, std::uint32_t weight,
                   std::string& code) {
    const auto after =
        std::upper_bound(numbers.begin(), numbers.end(), weight,
                         [](std::uint32_t w, const PrimaryNumber& n) { return w < n.weight; });
    if (after == numbers.begin()) return false;
    const PrimaryNumber& before = *(after - 1);
    if (before.number >= 0x8000) return false;  // cannot be doubled in two bytes
    if (before.weight == weight) {
        const auto twice = static_cast<std::uint16_t>(2 * before.number);
        code += static_cast<char>(twice >> 8);
        code += static_cast<char>(twice & 0xFF);
        return true;
    }
    if (LeadOf(before.weight) != LeadOf(weight)) return false;
    if (after != numbers.end() && LeadOf(after->weight) == LeadOf(weight) &&
        after->number != before.number + 1) {
        return false;
    }
    const auto odd = static_cast<std::uint16_t>(2 * before.number + 1);
    code += static_cast<char>(odd >> 8);
    code += static_cast<char>(odd & 0xFF);
    for (int shift = 24; shift >= 0; shift -= 8) code += static_cast<char>(weight >> shift);
    return true;
}

// For each pair of code page 932 bytes as decoding looks them up (a byte and the one after it,
// or a key's last byte with 0): the one element of its character, as the primary's number << 17,
// whether the character takes both bytes << 16, and the secondary's number (0: none); or
// NoPairElement for a character without one element wherever it stands, or of other than one
// or two bytes, or with a primary of 0x7FFF or more. The ranks read code page 932 keys so too.
constexpr std::uint32_t NoPairElement = 0xFFFFFFFFu;

const std::vector<std::uint32_t>& PairElementsOf(const CollationTable& table,
                                                 const SecondaryNumbers& secondaries) {
    static const std::vector<std::uint32_t> entries = [&] {
        const CodePage932& codePage = CodePage932Table();
        std::vector<std::uint32_t> made(0x10000, NoPairElement);
        for (std::size_t pair = 0; pair < made.size(); ++pair) {
            const std::uint32_t decoded = codePage.decoded[pair];
            const std::uint32_t single = table.SingleElement(DecodedUnit(decoded));
            const std::uint32_t bytes = DecodedBytes(decoded);
            if (single == CollationTable::NotSingle || (single >> 16) >= 0x7FFF ||
                (bytes != 1 && bytes != 2)) {
                continue;
            }
            const std::uint16_t secondary = single & 0xFFFF;
            const std::uint32_t number = secondary == 0 ? 0 : secondaries.number[secondary];
            if (secondary != 0 && number == 0) continue;
            made[pair] = (single >> 16) << 17 | (bytes == 2 ? 1u << 16 : 0u) | number;
        }
        return made;
    }();
    return entries;
}

// The codes of keys. By the collation table: the key's non-zero primaries (each its number
// times two, in two bytes, high byte first, never both zero), two zero bytes, its non-zero
// secondaries (each its number, in runs of the common one: AppendSecondaries):
// compared bytewise, the primaries first and then the secondaries, a sequence before every
// longer one it begins, as the collator compares at secondary strength. Or the collator's own
// sort key, for a key that the table cannot weigh; the two kinds never meet in one merge.
class KeyCoder {
public:
    KeyCoder()
        : table_(KeyCollationTable()),
          secondaries_(SecondaryNumbersOf(table_)),
          pairs_(PairElementsOf(table_, secondaries_)) {}

    // The table's code of a code page 932 key in its encoded form, read from its bytes a
    // character at a time: a character of one element wherever it stands through
    // PairElementsOf, any other (a voiced kana, a prolonged sound mark after the character
    // before it) by the table's rules for it where it stands. False, with `code` as it was, at
    // the first character that the table cannot weigh there: the key is then decoded.
    bool AppendCodePage932Code(std::string_view key, std::string& code) {
        const auto* const in = reinterpret_cast<const unsigned char*>(key.data());
        // The last byte is looked up on its own.
        const auto pairAt = [&](std::size_t at) {
            return std::size_t{in[at]} << 8 | (at + 1 < key.size() ? in[at + 1] : 0);
        };
        const std::size_t start = code.size();
        // Every character of one element takes a byte or more and gives a primary at most;
        // one of more elements may give more.
        code.resize(start + 2 * key.size() + 2);
        std::size_t at = start;
        const std::size_t room = 2 * key.size() + 4;  // more, when a character needs it
        const auto add = [&](const TableElement& e) { return AddElement(e, room, code, at); };
        secondaryNumbers_.clear();
        const std::uint32_t* const decoded = codePage_.decoded.data();
        std::size_t previousAt = 0;  // where the character before the one at `i` begins
        const std::uint8_t* const leadLength = codePage_.leadLength.data();
        for (std::size_t i = 0; i < key.size();) {
            const std::size_t pair = pairAt(i);
            const std::uint32_t entry = pairs_[pair];
            const std::size_t from = i;
            // Where the next character begins, told by the first byte alone, so that reading
            // it need not wait for this one's entry; a pair that is not a character of two
            // bytes after all (a lead byte before no trail byte) takes the way below.
            const std::size_t next = i + leadLength[in[i]];
            if (entry != NoPairElement && (entry >> 16 & 1) + 1 == next - i) {
                const auto primary = static_cast<std::uint16_t>(entry >> 17);
                if (primary != 0) PutTwice(primary, code, at);
                if ((entry & 0xFFFF) != 0) secondaryNumbers_.push_back(entry & 0xFFFF);
                i = next;
            } else {
                const bool first = i == 0;
                const char16_t previous = first ? u'\0' : DecodedUnit(decoded[pairAt(previousAt)]);
                const std::uint32_t bytes = DecodedBytes(decoded[pair]);
                if ((bytes != 1 && bytes != 2) ||
                    table_.VisitUnit(previous, first, DecodedUnit(decoded[pair]), add) !=
                        CollationTable::Weighed) {
                    code.resize(start);
                    return false;
                }
                i += bytes;
                // The characters after it take two bytes of the code at most for each of
                // theirs, and two zero bytes end the primaries.
                const std::size_t needed = at + 2 * (key.size() - i) + 2;
                if (code.size() < needed) code.resize(needed);
            }
            previousAt = from;
        }
        code[at] = '\0';
        code[at + 1] = '\0';
        code.resize(at + 2);
        AppendSecondaries(secondaryNumbers_, secondaries_, code);
        return true;
    }

    // False, with `code` as it was, when the table cannot weigh the key.
    bool AppendTableCode(std::u16string_view key, std::string& code) {
        const std::size_t start = code.size();
        // Room for a primary of every unit and the two zero bytes; a unit of more elements
        // makes more.
        code.resize(start + 2 * key.size() + 2);
        std::size_t at = start;
        const std::size_t room = 2 * key.size() + 4;
        const auto add = [&](const TableElement& e) { return AddElement(e, room, code, at); };
        // Most keys are units of one element each, whatever surrounds them: read at once. At
        // the first other unit the key is read again from its start by the table's rules.
        secondaryNumbers_.clear();
        bool weighed = true;
        for (const char16_t c : key) {
            const std::uint32_t single = table_.SingleElement(c);
            if (single == CollationTable::NotSingle) {
                weighed = false;
                break;
            }
            if (!add({static_cast<std::uint16_t>(single >> 16),
                      static_cast<std::uint16_t>(single & 0xFFFF)})) {
                code.resize(start);
                return false;
            }
        }
        if (!weighed) {
            at = start;
            secondaryNumbers_.clear();
            bool tooLarge = false;
            weighed = table_.Visit(key, [&](const TableElement& e) {
                tooLarge = !add(e);
                return !tooLarge;
            });
            if (!weighed || tooLarge) {
                code.resize(start);
                return false;
            }
        }
        code[at] = '\0';
        code[at + 1] = '\0';
        code.resize(at + 2);
        AppendSecondaries(secondaryNumbers_, secondaries_, code);
        return true;
    }

    // The same code for a key that the table cannot weigh on its own (a character that
    // expands, a mark after a character of several elements): its elements as the collator
    // reads them, each primary by the table's number. False, with `code` as it was, when a
    // weight has no number in the table.
    bool AppendElementsCode(std::u16string_view key, std::string& code) {
        const auto& primaries = PrimaryNumbersOf(table_);
        if (!reader_) reader_.emplace(collator_);
        reader_->Read(key, elements_);
        const std::size_t start = code.size();
        secondaryNumbers_.clear();
        for (const CollationElement& e : elements_) {
            if (e.primary != 0 && !AppendPrimary(primaries, e.primary, code)) {
                code.resize(start);
                return false;
            }
            if (e.secondary != 0) {
                const std::uint16_t number = secondaries_.number[e.secondary];
                if (number == 0) {
                    code.resize(start);
                    return false;
                }
                secondaryNumbers_.push_back(number);
            }
        }
        code.append(2, '\0');
        AppendSecondaries(secondaryNumbers_, secondaries_, code);
        return true;
    }

    void AppendCollatorCode(std::u16string_view key, std::string& code) const {
        collator_.AppendSortKey(key, code);
    }

private:
    // Writes a primary number doubled, high byte first, at `at` in `code`, which has room.
    static void PutTwice(std::uint16_t number, std::string& code, std::size_t& at) {
        const auto twice = static_cast<std::uint16_t>(2 * number);
        code[at] = static_cast<char>(twice >> 8);
        code[at + 1] = static_cast<char>(twice & 0xFF);
        at += 2;
    }

    // Adds an element of the table to a code being made: its primary at `at` (`code` grown by
    // `room` when it is full), its secondary's number to secondaryNumbers_. False for a primary
    // number from 0x8000 on, which cannot be doubled in two bytes: the key is left to the
    // collator.
    bool AddElement(const TableElement& e, std::size_t room, std::string& code, std::size_t& at) {
        if (e.primary >= 0x8000) return false;
        if (e.primary != 0) {
            if (at + 4 > code.size()) code.resize(code.size() + room);
            PutTwice(e.primary, code, at);
        }
        if (e.secondary != 0) secondaryNumbers_.push_back(secondaries_.number[e.secondary]);
        return true;
    }

    const CollationTable& table_;
    const CodePage932& codePage_ = CodePage932Table();
    const SecondaryNumbers& secondaries_;
    const std::vector<std::uint32_t>& pairs_;
    KeyCollator collator_;
    std::optional<CollationElementReader> reader_;
    std::vector<CollationElement> elements_;
    std::vector<std::uint16_t> secondaryNumbers_;
};

// The code of a line's key under the settings: with -n its number's first. False when it had
// to be the table's and the table cannot weigh the key.
class LineCoder {
public:
    explicit LineCoder(const SortedRunSettings& settings)
        : settings_(settings), selection_(settings.line, settings.form.encoding) {}

    bool Append(std::string_view line, bool byTable, std::string& code) {
        // EUC-JP and UTF-16 keys are cut from the decoded line, code page 932 and UTF-8 keys
        // from the line's bytes.
        const std::string_view decoded = selection_.CutsText() ? line : selection_.KeyOf(line);
        // Most code page 932 keys are coded from their bytes, without decoding them (an empty
        // key has the empty code).
        if (byTable && !settings_.line.numeric &&
            settings_.form.encoding == TextEncoding::CodePage932 &&
            (decoded.empty() || coder_.AppendCodePage932Code(decoded, code))) {
            return true;
        }
        scratch_.resize(std::max(scratch_.size(), decoded.size()));
        const std::u16string_view text(
            scratch_.data(), static_cast<std::size_t>(
                                 DecodeKeyInto(decoded, settings_.form.encoding, scratch_.data()) -
                                 scratch_.data()));
        const std::u16string_view key = selection_.CutsText() ? selection_.KeyOfText(text) : text;
        const std::size_t start = code.size();
        if (settings_.line.numeric) AppendNumberCode(LeadingNumberOf(key), code);
        // The empty key has the empty code, before every other.
        if (key.empty()) return true;
        if (!byTable) {
            coder_.AppendCollatorCode(key, code);
            return true;
        }
        if (coder_.AppendTableCode(key, code) || coder_.AppendElementsCode(key, code)) return true;
        code.resize(start);
        return false;
    }

private:
    const SortedRunSettings& settings_;
    KeySelection selection_;
    KeyCoder coder_;
    std::u16string scratch_;
};

// The first eight bytes of a code as a number that orders as they do, for a quick comparison.
std::uint64_t CodePrefix(std::string_view code) {
    unsigned char bytes[8] = {};
    std::memcpy(bytes, code.data(), std::min<std::size_t>(code.size(), sizeof bytes));
    std::uint64_t prefix = 0;
    for (const unsigned char byte : bytes) prefix = prefix << 8 | byte;
    return prefix;
}

}  // namespace

SortedRun AppendSortedRun(std::span<char> block, const SortedRunSettings& settings,
                          std::string& run, SortedRunScratch& scratch) {
    if (block.empty()) return {0, settings.tableCodes};
    // The keys are cut from the lines' encoded form, as the window cuts them; the lines go into
    // the run with the very bytes they were read with.
    std::vector<RewrittenPair> rewritten;
    if (settings.form.encoding == TextEncoding::CodePage932) {
        WriteInEncodedForm(block.data(), block.size(), block.size(), &rewritten);
    }
    const std::string_view bytes(block.data(), block.size());
    // One part: runs are made side by side already.
    const bool bigEndian = settings.form.encoding == TextEncoding::Utf16Be;
    const DocumentLines lines =
        IsUtf16(settings.form.encoding)
            ? (settings.line.zeroTerminated
                   ? SplitUtf16Records(bytes, 0, bigEndian)
                   : SplitUtf16Lines(bytes, settings.form.lineBreak, 0, bigEndian))
        : settings.line.zeroTerminated ? SplitRecords(bytes)
                                       : SplitDocumentLines(bytes, settings.form.lineBreak, 0, 1);
    const std::size_t count = lines.Count();
    const auto lineAt = [&](std::size_t i) {
        return bytes.substr(lines.Start(i), lines.Length(i));
    };

    // By the table while it weighs every key; once it cannot, all by the collator.
    LineCoder coder(settings);
    std::string& codes = scratch.codes;
    std::vector<std::size_t>& codeStarts = scratch.codeStarts;
    codeStarts.resize(count + 1);
    const auto codeAll = [&](bool byTable) {
        codes.clear();
        for (std::size_t i = 0; i < count; ++i) {
            codeStarts[i] = codes.size();
            if (!coder.Append(lineAt(i), byTable, codes)) return false;
        }
        return true;
    };
    const bool byTable = settings.tableCodes && codeAll(true);
    if (!byTable) codeAll(false);
    codeStarts[count] = codes.size();
    for (const RewrittenPair& pair : rewritten) std::copy_n(pair.bytes.data(), 2, &block[pair.at]);
    const auto code = [&](std::uint32_t i) {
        return std::string_view(codes).substr(codeStarts[i], codeStarts[i + 1] - codeStarts[i]);
    };

    // By the codes' first bytes, then the rest, then the input's order.
    using Item = SortedRunScratch::Item;
    std::vector<Item>& items = scratch.items;
    items.resize(count);
    for (std::uint32_t i = 0; i < count; ++i) items[i] = {CodePrefix(code(i)), i};
    const bool ascending = settings.direction == SortOrder::Ascending;
    std::sort(items.begin(), items.end(), [&](const Item& a, const Item& b) {
        if (a.prefix != b.prefix) return ascending ? a.prefix < b.prefix : a.prefix > b.prefix;
        const int c = CompareCodes(code(a.index), code(b.index));
        if (c != 0) return ascending ? c < 0 : c > 0;
        return a.index < b.index;
    });

    run.reserve(run.size() + bytes.size() + codes.size() + 2 * MostLengthBytes * count);
    for (const Item& item : items) AppendRecord(code(item.index), lineAt(item.index), run);
    return {count, byTable};
}

void AppendCollatorCodedRun(RunReader& run, const SortedRunSettings& settings, std::string& out) {
    LineCoder coder(settings);
    std::string code;
    while (run.Next()) {
        code.clear();
        coder.Append(run.Line(), false, code);
        AppendRecord(code, run.Line(), out);
    }
}

std::size_t EndOfLastLine(std::string_view bytes, std::string_view lineEnd,
                          const DocumentForm& form, std::size_t from) {
    std::size_t at = bytes.substr(from).rfind(lineEnd);
    // A UTF-16 break is whole units, which begin at even places.
    while (IsUtf16(form.encoding) && at != bytes.npos && (from + at) % 2 != 0) {
        at = at == 0 ? bytes.npos : bytes.substr(from).rfind(lineEnd, at - 1);
    }
    return at == bytes.npos ? 0 : from + at + lineEnd.size();
}

SortedLinesJoin::SortedLinesJoin(const SortedRunSettings& settings)
    : lineEnd_(LineEndOf(settings)),
      utf16_(IsUtf16(settings.form.encoding)),
      bigEndian_(settings.form.encoding == TextEncoding::Utf16Be) {}

void SortedLinesJoin::Add(std::string_view line, std::string& out) {
    if (heldOddByte_ >= 0) {
        // The odd last byte of a UTF-16 file can stand only at its end: before a break it is
        // the unit of its escape, as the window writes it.
        const auto escape = static_cast<char16_t>(0xDC00 + heldOddByte_);
        out += static_cast<char>(bigEndian_ ? escape >> 8 : escape & 0xFF);
        out += static_cast<char>(bigEndian_ ? escape & 0xFF : escape >> 8);
        heldOddByte_ = -1;
    }
    if (any_) out += lineEnd_;
    any_ = true;
    if (utf16_ && line.size() % 2 != 0) {
        heldOddByte_ = static_cast<unsigned char>(line.back());
        line.remove_suffix(1);
    }
    out += line;
}

void SortedLinesJoin::Finish(bool inputEndedWithBreak, std::string& out) {
    if (heldOddByte_ >= 0) out += static_cast<char>(heldOddByte_);
    heldOddByte_ = -1;
    if (any_ && inputEndedWithBreak) out += lineEnd_;
}

void AppendRecord(std::string_view code, std::string_view line, std::string& run) {
    AppendLength(code.size(), run);
    run += code;
    AppendLength(line.size(), run);
    run += line;
}

RunReader::RunReader(RunBytes read, std::size_t bufferSize)
    : read_(std::move(read)), buffer_(std::max<std::size_t>(bufferSize, 2 * MostLengthBytes)) {}

bool RunReader::Fill(std::size_t needed) {
    while (end_ - begin_ < needed) {
        if (ended_) return false;
        if (begin_ > 0) {
            std::memmove(buffer_.data(), buffer_.data() + begin_, end_ - begin_);
            end_ -= begin_;
            begin_ = 0;
        }
        // A record larger than the buffer: the buffer grows to hold it.
        if (needed > buffer_.size()) buffer_.resize(std::max(needed, buffer_.size() * 2));
        const std::size_t got = read_(buffer_.data() + end_, buffer_.size() - end_);
        if (got == 0) ended_ = true;
        end_ += got;
    }
    return true;
}

std::size_t RunReader::ReadLength(std::size_t& used) {
    // Most lengths are read where the buffer holds the longest one already.
    const bool held = end_ - begin_ >= used + MostLengthBytes;
    std::size_t length = 0;
    for (int shift = 0;; shift += 7) {
        if (shift >= 7 * static_cast<int>(MostLengthBytes) || (!held && !Fill(used + 1))) {
            throw std::runtime_error("a sorted run ends early");
        }
        const auto byte = static_cast<unsigned char>(buffer_[begin_ + used++]);
        length |= std::size_t{byte & 0x7Fu} << shift;
        if (byte < 0x80) return length;
    }
}

bool RunReader::Next() {
    if (!Fill(1)) return false;
    std::size_t used = 0;  // bytes of the record read so far
    const std::size_t codeLength = ReadLength(used);
    const std::size_t codeAt = used;
    used += codeLength;
    const std::size_t lineLength = ReadLength(used);
    if (!Fill(used + lineLength)) throw std::runtime_error("a sorted run ends early");
    const char* const record = buffer_.data() + begin_;
    code_ = {record + codeAt, codeLength};
    line_ = {record + used, lineLength};
    begin_ += used + lineLength;
    // The next record's lengths and first bytes of its code, which the merge reads as soon as
    // this record is taken: a merge of many runs finds them out of the cache.
    if (begin_ < end_) Prefetch(buffer_.data() + begin_);
    return true;
}

void MergeRuns(std::span<RunReader* const> runs, SortOrder direction,
               const std::function<void(std::string_view code, std::string_view line)>& take) {
    const bool ascending = direction == SortOrder::Ascending;
    // A heap of the runs that have a record left, the run whose record comes first on top:
    // by the codes' first bytes, then the rest, and of equal codes the record of the earlier
    // run, which came first in the input.
    struct Head {
        std::uint64_t prefix;
        std::size_t run;
    };
    const auto first = [&](const Head& a, const Head& b) {
        if (a.prefix != b.prefix) return ascending ? a.prefix < b.prefix : a.prefix > b.prefix;
        const int c = CompareCodes(runs[a.run]->Code(), runs[b.run]->Code());
        if (c != 0) return ascending ? c < 0 : c > 0;
        return a.run < b.run;
    };
    const auto after = [&](const Head& a, const Head& b) { return first(b, a); };
    std::vector<Head> heap;
    for (std::size_t i = 0; i < runs.size(); ++i) {
        if (runs[i]->Next()) heap.push_back({CodePrefix(runs[i]->Code()), i});
    }
    std::make_heap(heap.begin(), heap.end(), after);
    while (!heap.empty()) {
        RunReader& top = *runs[heap.front().run];
        take(top.Code(), top.Line());
        if (!top.Next()) {
            std::pop_heap(heap.begin(), heap.end(), after);
            heap.pop_back();
            continue;
        }
        // The top's next record goes down to its place: half the comparisons of taking it
        // off and putting it back.
        const Head moving{CodePrefix(top.Code()), heap.front().run};
        std::size_t at = 0;
        for (;;) {
            std::size_t child = 2 * at + 1;
            if (child >= heap.size()) break;
            if (child + 1 < heap.size() && first(heap[child + 1], heap[child])) ++child;
            if (!first(heap[child], moving)) break;
            heap[at] = heap[child];
            at = child;
        }
        heap[at] = moving;
    }
}

}  // namespace tavisk
