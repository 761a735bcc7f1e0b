// SPDX-License-Identifier: MIT
#include "core/key_rank.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <numeric>
#include <string>

#include "core/code_page_932.h"
#include "core/collation_table.h"
#include "core/fresh_memory.h"
#include "core/key_collation_table.h"
#include "core/key_collator.h"
#include "core/prefetch.h"
#include "core/shifted_key.h"
#include "core/utf8.h"
#include "core/utf8_character.h"
#include "core/worker_threads.h"

namespace tavisk {
namespace {

constexpr int PrimariesPerCode = 4;

constexpr std::uint64_t NoCode = ~std::uint64_t{0};  // the key is left to the collator

// Gathers the primaries of a code, zeros passed over: `skip` of them left out, then, when `lead`
// is given, the next one into *lead, then up to `wanted` into the code, 16 bits each, the first
// in the highest bits.
class CodeBuilder {
public:
    CodeBuilder(std::size_t skip, int wanted, std::uint16_t* lead)
        : skip_(skip), wanted_(wanted), lead_(lead) {
        if (lead_ != nullptr) *lead_ = 0;
    }

    // Adds a primary; false once the code holds as many as wanted.
    bool Add(std::uint16_t primary) {
        if (primary == 0) return true;
        if (skipped_ < skip_) return ++skipped_, true;
        if (lead_ != nullptr) {
            *lead_ = primary;
            lead_ = nullptr;
            return true;
        }
        code_ |= std::uint64_t{primary} << (16 * (PrimariesPerCode - 1 - filled_));
        return ++filled_ < wanted_;
    }

    std::uint64_t Code() const { return code_; }

private:
    std::size_t skip_;
    int wanted_;
    std::uint16_t* lead_;
    std::size_t skipped_ = 0;
    int filled_ = 0;
    std::uint64_t code_ = 0;
};

// A key that the table weighs, with its prefix code: its second to fifth primaries, 16 bits
// each, the first of them in the highest bits. The first primary is the key's bucket, so the
// code carries one primary more than it holds. Within a bucket codes order as their keys do
// wherever they differ; keys with equal codes are compared in full.
// Twelve bytes, not sixteen: there is one for every line while the keys are ranked.
#pragma pack(push, 4)
struct Item {
    std::uint64_t code;
    std::uint32_t key;
};
#pragma pack(pop)
static_assert(sizeof(Item) == 12);

// Items of equal codes stay in the order of their keys, which is the order of the keys in
// memory: a group of a million copies of a few keys is then read front to back, not at random.
// A function object, not a function, so that the sorts inline it.
constexpr auto CodeThenKeyLess = [](const Item& x, const Item& y) {
    return x.code < y.code || (x.code == y.code && x.key < y.key);
};

// Whether two keys are the same bytes, and an order that puts copies of one text side by side:
// by bytes, many times faster than comparing code unit by code unit.
bool SameBytes(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size()) == 0;
}
bool ByBytesLess(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return a.size() < b.size();
    return std::memcmp(a.data(), b.data(), a.size()) < 0;
}

// Where the bytes of two keys from `from` on first differ (from when either ends there),
// compared eight at a time.
std::size_t CommonFrom(std::size_t from, std::string_view a, std::string_view b) {
    const std::size_t both = std::min(a.size(), b.size());
    std::size_t at = std::min(from, both);
    for (; at + 8 <= both; at += 8) {
        std::uint64_t x;
        std::uint64_t y;
        std::memcpy(&x, a.data() + at, 8);
        std::memcpy(&y, b.data() + at, 8);
        if (x != y) break;
    }
    while (at < both && a[at] == b[at]) ++at;
    return at;
}

constexpr std::size_t Buckets = 0x10000;  // by the first primary
constexpr std::size_t KeysPerPart = 50000;
// The fewest items whose runs are ranked on several threads: fewer take less time than
// starting the threads.
constexpr std::size_t ParallelGroupsFrom = 4096;

// Where reading a tied key goes on for its next code, so that each code of a group reads only
// its own few characters, not the key again from its start. 0: from the start, passing over
// the primaries before the code. Otherwise 1 + the place (byte or code unit) of the character
// whose primary was the last one read: a character of one element wherever it stands, so that
// reading on from it and passing over that one primary is reading on after it, the character
// before the next one known. A key whose last primary read came from any other character is
// read from its start again.
constexpr std::uint32_t FromTheStart = 0;
inline std::uint32_t ResumeAfter(std::size_t place) {
    return place + 1 < std::numeric_limits<std::uint32_t>::max()
               ? static_cast<std::uint32_t>(place + 1)
               : FromTheStart;
}

// A code of the key's primaries from the `skip`-th on, `wanted` of them at most, after the one
// put in *lead when `lead` is given (CodeBuilder), or NoCode when the table cannot weigh as much
// of the key as the code needs. skip = 0 with a lead gives its bucket and prefix code. With
// `resume`, the reading starts where *resume says (ResumeAfter), passing over that character's
// primary and `passOver` more, and *resume is set to where the next code's reading goes on.
std::uint64_t PrimaryCode(const CollationTable& table, std::u16string_view key,
                          std::size_t skip = 0, int wanted = PrimariesPerCode,
                          std::uint16_t* lead = nullptr, std::uint32_t* resume = nullptr,
                          std::size_t passOver = 0) {
    const bool resuming = resume != nullptr && *resume != FromTheStart;
    CodeBuilder code(resuming ? 1 + passOver : skip, wanted, lead);
    for (std::size_t at = resuming ? *resume - 1 : 0; at < key.size(); ++at) {
        const std::uint32_t single = table.SingleElement(key[at]);
        if (single == CollationTable::NotSingle) {
            // A code unit weighed with its neighbours, or not at all: the slow path, which
            // reads the key from its start.
            CodeBuilder whole(skip, wanted, lead);
            const bool weighed =
                table.Visit(key, [&](const TableElement& e) { return whole.Add(e.primary); });
            if (resume != nullptr) *resume = FromTheStart;
            return weighed ? whole.Code() : NoCode;
        }
        if (!code.Add(static_cast<std::uint16_t>(single >> 16))) {
            if (resume != nullptr) *resume = ResumeAfter(at);
            return code.Code();
        }
    }
    return code.Code();  // the whole key: no code follows
}

// The keys as the ranking reads them. `Bytes` is what copies of one text share: equal bytes
// are equal texts (different bytes may still be one text, which only costs a comparison).
// `Text` is the key's text, which a key set that does not hold it decodes into `scratch`.
// `PrefixCode` is PrimaryCode of the key's text. `BytesRead` is how many of a key's `Bytes` a
// reading that left `resume` after a character (ResumeAfter) may have looked at: a key that
// begins with as many of the same bytes is read alike so far. `PrefetchEntry` and then
// `PrefetchBytes` prefetch what reading the key will need; `FirstByte` reads the first byte of a
// key that is not empty, which brings it in as a prefetch does, but also where the key's page is
// not in the processor's address cache, where a prefetch may be dropped.
std::string_view BytesOfView(std::u16string_view key) {
    return {reinterpret_cast<const char*>(key.data()), key.size() * sizeof(char16_t)};
}

class HeldKeys {
public:
    explicit HeldKeys(std::span<const std::u16string_view> keys) : keys_(keys) {}
    std::size_t Count() const { return keys_.size(); }
    bool Empty(std::size_t i) const { return keys_[i].empty(); }
    std::string_view Bytes(std::size_t i) const { return BytesOfView(keys_[i]); }
    std::u16string_view Text(std::size_t i, std::u16string&) const { return keys_[i]; }
    std::uint64_t PrefixCode(const CollationTable& table, std::size_t i, std::size_t skip,
                             int wanted = PrimariesPerCode, std::uint16_t* lead = nullptr,
                             std::uint32_t* resume = nullptr, std::size_t passOver = 0) const {
        return PrimaryCode(table, keys_[i], skip, wanted, lead, resume, passOver);
    }
    static std::size_t BytesRead(std::uint32_t resume) { return resume * sizeof(char16_t); }
    void PrefetchEntry(std::size_t i) const { Prefetch(&keys_[i]); }
    void PrefetchBytes(std::size_t i) const { Prefetch(keys_[i].data()); }
    unsigned char FirstByte(std::size_t i) const {
        return static_cast<unsigned char>(keys_[i].front());
    }

private:
    std::span<const std::u16string_view> keys_;
};

// For each pair of bytes as decoding looks them up (a byte and the one after it, or a key's
// last byte with 0): the primary of its character's one element, and whether the character
// takes both bytes; or NoSingleElement, for a character without one element, of other than one
// or two bytes, or with a primary beyond the entry's 14 bits, all of which take the slow path.
// A character then costs one look-up, not two in a row, in a table of 128 KiB.
constexpr std::uint16_t NoSingleElement = 0x8000;
constexpr std::uint16_t TwoBytes = 0x4000;
constexpr std::uint16_t PairPrimaryMask = 0x3FFF;
const std::vector<std::uint16_t>& PairPrimaries() {
    static const std::vector<std::uint16_t> pairs = [] {
        const CodePage932& codePage = CodePage932Table();
        const CollationTable& table = KeyCollationTable();
        std::vector<std::uint16_t> entries(0x10000);
        for (std::size_t pair = 0; pair < entries.size(); ++pair) {
            const std::uint32_t unit = codePage.decoded[pair];
            const std::uint32_t single = table.SingleElement(DecodedUnit(unit));
            const std::uint32_t primary = single >> 16;
            const std::uint32_t bytes = DecodedBytes(unit);
            const bool fast = single != CollationTable::NotSingle && primary <= PairPrimaryMask &&
                              (bytes == 1 || bytes == 2);
            entries[pair] = static_cast<std::uint16_t>(fast ? primary | (bytes == 2 ? TwoBytes : 0)
                                                            : NoSingleElement);
        }
        return entries;
    }();
    return pairs;
}

// Whether two held keys are the same text, and an order that puts copies of one text side by
// side, for keys of which some are shifted: a shifted key is never the same bytes as one that
// is not, although its view may be.
struct MarkedBytes {
    std::string_view bytes;
    bool shifted;
};
bool SameBytes(const MarkedBytes& a, const MarkedBytes& b) {
    return a.shifted == b.shifted && SameBytes(a.bytes, b.bytes);
}
bool ByBytesLess(const MarkedBytes& a, const MarkedBytes& b) {
    if (a.shifted != b.shifted) return b.shifted;
    return ByBytesLess(a.bytes, b.bytes);
}
// A shifted key's text is not its view's: its bytes are taken as alike with none.
std::size_t CommonFrom(std::size_t from, const MarkedBytes& a, const MarkedBytes& b) {
    return a.shifted || b.shifted ? 0 : CommonFrom(from, a.bytes, b.bytes);
}

// Where a key set finds the view of each key: views held (HeldViews), or places in a text
// (PlacedViews).
class HeldViews {
public:
    explicit HeldViews(std::span<const std::u16string_view> keys) : keys_(keys) {}
    std::size_t size() const { return keys_.size(); }
    std::u16string_view operator[](std::size_t i) const { return keys_[i]; }
    void PrefetchEntry(std::size_t i) const { Prefetch(&keys_[i]); }

private:
    std::span<const std::u16string_view> keys_;
};

class PlacedViews {
public:
    explicit PlacedViews(const PlacedKeys& keys) : keys_(keys) {}
    std::size_t size() const { return keys_.starts.size(); }
    std::u16string_view operator[](std::size_t i) const {
        const std::size_t start = keys_.starts[i];
        const char16_t* const from = start <= keys_.text.size()
                                         ? keys_.text.data() + start
                                         : keys_.other.data() + (start - keys_.text.size() - 1);
        return {from, keys_.lengths[i]};
    }
    void PrefetchEntry(std::size_t i) const {
        Prefetch(&keys_.starts[i]);
        Prefetch(&keys_.lengths[i]);
    }

private:
    const PlacedKeys& keys_;
};

// Keys of which some are shifted keys, whose text is made in `scratch` when it is read. Equal
// views of two shifted keys are equal texts.
template <typename Views>
class ShiftedKeySet {
public:
    ShiftedKeySet(Views views, const std::vector<bool>& shifted, std::size_t first)
        : views_(views), shifted_(shifted), first_(first) {}
    std::size_t Count() const { return views_.size(); }
    bool Empty(std::size_t i) const { return views_[i].empty(); }
    MarkedBytes Bytes(std::size_t i) const { return {BytesOfView(views_[i]), Shifted(i)}; }
    std::u16string_view Text(std::size_t i, std::u16string& scratch) const {
        if (!Shifted(i)) return views_[i];
        scratch.clear();
        AppendShiftedKey(views_[i], scratch);
        return scratch;
    }
    std::uint64_t PrefixCode(const CollationTable& table, std::size_t i, std::size_t skip,
                             int wanted = PrimariesPerCode, std::uint16_t* lead = nullptr,
                             std::uint32_t* resume = nullptr, std::size_t passOver = 0) const {
        thread_local std::u16string scratch;  // the parts of the work run on several threads
        return PrimaryCode(table, Text(i, scratch), skip, wanted, lead, resume, passOver);
    }
    static std::size_t BytesRead(std::uint32_t resume) { return HeldKeys::BytesRead(resume); }
    void PrefetchEntry(std::size_t i) const { views_.PrefetchEntry(i); }
    void PrefetchBytes(std::size_t i) const { Prefetch(views_[i].data()); }
    unsigned char FirstByte(std::size_t i) const {
        return static_cast<unsigned char>(views_[i].front());
    }

private:
    bool Shifted(std::size_t i) const {
        const std::size_t at = first_ + i;
        return at < shifted_.size() && shifted_[at];
    }

    Views views_;
    const std::vector<bool>& shifted_;
    std::size_t first_;
};

// Keys as the bytes of their lines: a key is decoded each time its text is needed, which for
// most keys is only its first few characters, once.
class BytesOfKeys {
public:
    explicit BytesOfKeys(const EncodedKeys& keys) : keys_(keys) {}
    std::size_t Count() const {
        return keys_.spans.empty() ? keys_.lines.Count() : keys_.spans.size();
    }
    bool Empty(std::size_t i) const { return Bytes(i).empty(); }
    std::string_view Bytes(std::size_t i) const {
        if (!keys_.spans.empty())
            return keys_.document.substr(keys_.spans[i].start, keys_.spans[i].length);
        return KeyBytesOf(keys_.document.substr(keys_.lines.Start(i), keys_.lines.Length(i)),
                          keys_.column);
    }
    std::u16string_view Text(std::size_t i, std::u16string& scratch) const {
        return Decode(Bytes(i), scratch);
    }
    // Decodes one character at a time, as far as the code needs: for most keys a few
    // characters, where decoding the key whole would read all of it. The code is PrimaryCode's
    // of the decoded key, NoCode included; `resume` and `passOver` as PrimaryCode's, in bytes.
    std::uint64_t PrefixCode(const CollationTable& table, std::size_t i, std::size_t skip,
                             int wanted = PrimariesPerCode, std::uint16_t* lead = nullptr,
                             std::uint32_t* resume = nullptr, std::size_t passOver = 0) const {
        const std::string_view key = Bytes(i);
        const auto* const in = reinterpret_cast<const unsigned char*>(key.data());
        // The last byte is looked up on its own.
        const auto pairAt = [&](std::size_t at) {
            return std::size_t{in[at]} << 8 | (at + 1 < key.size() ? in[at + 1] : 0);
        };
        const bool resuming = resume != nullptr && *resume != FromTheStart;
        CodeBuilder code(resuming ? 1 + passOver : skip, wanted, lead);
        const auto add = [&](const TableElement& e) { return code.Add(e.primary); };
        // Reading on from a character of one element, which the fast path takes whatever
        // stands before it.
        std::size_t at = resuming ? *resume - 1 : 0;
        std::size_t previousAt = at;  // where the character before the one at `at` begins
        while (at < key.size()) {
            const std::size_t pair = pairAt(at);
            const std::uint16_t entry = pairs_[pair];
            const std::size_t from = at;
            // The fast path: most characters have one element wherever they stand.
            if ((entry & NoSingleElement) == 0) {
                if (!code.Add(static_cast<std::uint16_t>(entry & PairPrimaryMask))) {
                    if (resume != nullptr) *resume = ResumeAfter(from);
                    return code.Code();
                }
                at += (entry & TwoBytes) != 0 ? 2 : 1;
            } else {
                const bool first = at == 0;
                const std::uint32_t* const decoded = codePage_.decoded.data();
                const char16_t previous = first ? u'\0' : DecodedUnit(decoded[pairAt(previousAt)]);
                at += DecodedBytes(decoded[pair]);
                const CollationTable::Visited visited =
                    table.VisitUnit(previous, first, DecodedUnit(decoded[pair]), add);
                if (visited == CollationTable::Enough) {
                    if (resume != nullptr) *resume = FromTheStart;
                    return code.Code();
                }
                if (visited == CollationTable::Unweighed) return NoCode;
            }
            previousAt = from;
        }
        return code.Code();  // the whole key, with fewer primaries than the code holds
    }

    // The pair of bytes of the character read last: its byte and the next.
    static std::size_t BytesRead(std::uint32_t resume) { return std::size_t{resume} + 1; }
    void PrefetchEntry(std::size_t i) const {
        Prefetch(keys_.spans.empty() ? keys_.lines.EntryOf(i) : &keys_.spans[i]);
    }
    void PrefetchBytes(std::size_t i) const { Prefetch(KeyStart(i)); }
    unsigned char FirstByte(std::size_t i) const {
        return static_cast<unsigned char>(*KeyStart(i));
    }

private:
    const char* KeyStart(std::size_t i) const {
        if (!keys_.spans.empty()) return keys_.document.data() + keys_.spans[i].start;
        return keys_.document.data() + keys_.lines.Start(i) + (keys_.column - 1);
    }

    std::u16string_view Decode(std::string_view bytes, std::u16string& scratch) const {
        // No more code units than bytes; the document may be read to its end.
        if (scratch.size() < bytes.size()) scratch.resize(bytes.size());
        const std::size_t readable =
            keys_.document.size() - static_cast<std::size_t>(bytes.data() - keys_.document.data());
        const char16_t* const end = DecodeInto(bytes, readable, scratch.data());
        return {scratch.data(), static_cast<std::size_t>(end - scratch.data())};
    }

    const EncodedKeys& keys_;
    const CodePage932& codePage_ = CodePage932Table();
    const std::uint16_t* pairs_ = PairPrimaries().data();
};

// The keys split into the parts of the work, one for each thread.
struct KeyParts {
    std::size_t keys;
    std::size_t count;
    std::size_t Begin(std::size_t part) const { return keys * part / count; }
};

// Keys of UTF-8 lines, read from their bytes as BytesOfKeys reads code page 932 keys: one
// character at a time, as far as the code needs, never decoded into storage of their own. Where
// each key begins in its line is found once, by the split when it was asked to
// (SplitUtf8Lines), else here: the cells before the column take reading every character
// before it. Keys given as spans are where the spans say.
class Utf8BytesOfKeys {
public:
    explicit Utf8BytesOfKeys(const Utf8Keys& keys) : keys_(keys) {
        // Every key begins its line, or where its span does.
        if (keys_.column == 1 || !keys_.spans.empty()) return;
        keyStart_ = keys_.lines.KeyStarts(keys_.column).data();
        if (keyStart_ != nullptr) return;
        const std::size_t count = Count();
        found_ = std::make_unique_for_overwrite<std::uint32_t[]>(count);
        keyStart_ = found_.get();
        const KeyParts parts{count, PartsFor(count, KeysPerPart)};
        RunParts(parts.count, [&](std::size_t part) {
            for (std::size_t i = parts.Begin(part); i < parts.Begin(part + 1); ++i) {
                const std::string_view line = Line(i);
                const std::string_view key = Utf8KeyBytesOf(line, keys_.column);
                const auto start = static_cast<std::size_t>(key.data() - line.data());
                found_[i] = key.empty() ? NoKey : start < FarKey ? start : FarKey;
            }
        });
    }
    std::size_t Count() const {
        return keys_.spans.empty() ? keys_.lines.Count() : keys_.spans.size();
    }
    bool Empty(std::size_t i) const { return Bytes(i).empty(); }
    std::string_view Bytes(std::size_t i) const {
        if (!keys_.spans.empty())
            return keys_.document.substr(keys_.spans[i].start, keys_.spans[i].length);
        const std::string_view line = Line(i);
        if (!keyStart_) return line;
        const std::uint32_t start = keyStart_[i];
        if (start == NoKey) return {};
        if (start == FarKey) return Utf8KeyBytesOf(line, keys_.column);
        return line.substr(start);
    }
    std::u16string_view Text(std::size_t i, std::u16string& scratch) const {
        const std::string_view bytes = Bytes(i);
        if (scratch.size() < bytes.size()) scratch.resize(bytes.size());
        const char16_t* const end = DecodeUtf8Into(bytes, scratch.data());
        return {scratch.data(), static_cast<std::size_t>(end - scratch.data())};
    }
    // PrimaryCode's code of the decoded key, NoCode included; `resume` and `passOver` as
    // PrimaryCode's, in bytes. A character of one element is weighed by its unit's element; any
    // other, by the table's visit of its units (two for a character beyond U+FFFF), as Visit weighs
    // them in the decoded text.
    std::uint64_t PrefixCode(const CollationTable& table, std::size_t i, std::size_t skip,
                             int wanted = PrimariesPerCode, std::uint16_t* lead = nullptr,
                             std::uint32_t* resume = nullptr, std::size_t passOver = 0) const {
        const std::string_view key = Bytes(i);
        const auto* const in = reinterpret_cast<const unsigned char*>(key.data());
        const bool resuming = resume != nullptr && *resume != FromTheStart;
        CodeBuilder code(resuming ? 1 + passOver : skip, wanted, lead);
        const auto add = [&](const TableElement& e) { return code.Add(e.primary); };
        // Reading on from a character of one element, which is weighed alike after anything.
        std::size_t at = resuming ? *resume - 1 : 0;
        char16_t previous = u'\0';  // the last code unit read
        while (at < key.size()) {
            const std::size_t from = at;
            char32_t c;
            at += static_cast<std::size_t>(Utf8CharacterAt(in + at, key.size() - at, c));
            if (c < 0x10000) {
                const auto unit = static_cast<char16_t>(c);
                const std::uint32_t single = table.SingleElement(unit);
                if (single != CollationTable::NotSingle) {
                    if (!code.Add(static_cast<std::uint16_t>(single >> 16))) {
                        if (resume != nullptr) *resume = ResumeAfter(from);
                        return code.Code();
                    }
                    previous = unit;
                    continue;
                }
            }
            const char16_t units[2] = {static_cast<char16_t>(c < 0x10000 ? c : 0xD7C0 + (c >> 10)),
                                       static_cast<char16_t>(0xDC00 | (c & 0x3FF))};
            const std::size_t unitCount = c < 0x10000 ? 1 : 2;
            for (std::size_t u = 0; u < unitCount; ++u) {
                const CollationTable::Visited visited =
                    table.VisitUnit(previous, from == 0 && u == 0, units[u], add);
                if (visited == CollationTable::Enough) {
                    if (resume != nullptr) *resume = FromTheStart;
                    return code.Code();
                }
                if (visited == CollationTable::Unweighed) return NoCode;
                previous = units[u];
            }
        }
        return code.Code();  // the whole key, with fewer primaries than the code holds
    }

    // The character read last, of which up to four bytes were looked at.
    static std::size_t BytesRead(std::uint32_t resume) { return std::size_t{resume} + 3; }
    void PrefetchEntry(std::size_t i) const {
        Prefetch(keys_.spans.empty() ? keys_.lines.EntryOf(i) : &keys_.spans[i]);
    }
    void PrefetchBytes(std::size_t i) const { Prefetch(KeyStart(i)); }
    unsigned char FirstByte(std::size_t i) const {
        return static_cast<unsigned char>(*KeyStart(i));
    }

private:
    // A key's start in its line, or these: no key, or one too far into the line to be held.
    static constexpr std::uint32_t NoKey = DocumentLines::NoKeyStart;
    static constexpr std::uint32_t FarKey = DocumentLines::FarKeyStart;

    std::string_view Line(std::size_t i) const {
        return keys_.document.substr(keys_.lines.Start(i), keys_.lines.Length(i));
    }
    // Where a key that is not empty begins, or its line when that is not held.
    const char* KeyStart(std::size_t i) const {
        if (!keys_.spans.empty()) return keys_.document.data() + keys_.spans[i].start;
        const char* const line = keys_.document.data() + keys_.lines.Start(i);
        if (!keyStart_ || keyStart_[i] >= FarKey) return line;
        return line + keyStart_[i];
    }

    const Utf8Keys& keys_;
    const std::uint32_t* keyStart_ = nullptr;  // null when every key begins its line
    std::unique_ptr<std::uint32_t[]> found_;   // the starts, when found here
};

// What a comparison of the key looks at: its primaries, a zero, its secondaries; false when
// the table cannot weigh the whole key.
bool AppendComparisonCode(const CollationTable& table, std::u16string_view key, std::u16string& out,
                          std::u16string& secondaries) {
    secondaries.clear();
    const bool weighed = table.Visit(key, [&](const TableElement& e) {
        if (e.primary != 0) out += static_cast<char16_t>(e.primary);
        if (e.secondary != 0) secondaries += static_cast<char16_t>(e.secondary);
        return true;
    });
    out += u'\0';
    out += secondaries;
    return weighed;
}

// Ranks from 0 for `count` things in the order `less` gives them, things that are not less
// than each other sharing one: rank[i] for each, and first[r] for one thing of each rank r.
template <typename Less>
void DenseRanks(std::size_t count, Less less, std::vector<std::uint32_t>& rank,
                std::vector<std::uint32_t>& first, std::vector<std::uint32_t>& order) {
    order.resize(count);
    std::iota(order.begin(), order.end(), 0u);
    std::sort(order.begin(), order.end(), less);
    rank.assign(count, 0);
    first.clear();
    for (std::size_t k = 0; k < count; ++k) {
        if (k == 0 || less(order[k - 1], order[k])) first.push_back(order[k]);
        rank[order[k]] = static_cast<std::uint32_t>(first.size() - 1);
    }
}

// Ranks the keys `which` names by the collator's sort keys.
template <typename KeySet>
void RankByCollator(const std::vector<std::uint32_t>& which, const KeySet& keys,
                    const KeyCollator& collator, std::vector<std::uint32_t>& rank,
                    std::vector<std::uint32_t>& first) {
    std::string arena;
    std::vector<std::size_t> start{0};
    std::u16string scratch;
    for (const std::uint32_t k : which) {
        collator.AppendSortKey(keys.Text(k, scratch), arena);
        start.push_back(arena.size());
    }
    const auto sortKey = [&](std::size_t t) {
        return std::string_view(arena).substr(start[t], start[t + 1] - start[t]);
    };
    std::vector<std::uint32_t> order;
    DenseRanks(
        which.size(), [&](std::uint32_t a, std::uint32_t b) { return sortKey(a) < sortKey(b); },
        rank, first, order);
}

// Sorts the items of one bucket (one first primary), or of a group of equal codes given its
// next codes, by their codes. Items in order already (a bucket of one code, its items in the
// order of their keys) stay as they are. Many items first take a radix pass (a counting sort)
// on the highest 16 bits in which their codes differ, for a bucket most often its second
// primary, which leaves short runs for the comparison sort.
class BucketSorter {
public:
    // With `threads`, the radix pass and then its runs are worked on that many threads: the
    // pass's counts and moves by shares of the items, each share's items of a digit placed after
    // those of the shares before it, as one pass would place them.
    void Sort(std::span<Item> items, std::size_t threads = 1) {
        const auto byCode = CodeThenKeyLess;
        if (std::is_sorted(items.begin(), items.end(), byCode)) return;
        if (items.size() < SpreadFrom) {
            std::sort(items.begin(), items.end(), byCode);
            return;
        }
        const std::size_t shares =
            items.size() >= SharedSpreadFrom ? std::max<std::size_t>(threads, 1) : 1;
        const auto share = [&](std::size_t t) {
            const std::size_t from = items.size() * t / shares;
            return items.subspan(from, items.size() * (t + 1) / shares - from);
        };
        const auto onShares = [shares](const auto& work) {
            if (shares == 1) return work(0);
            RunParts(shares, work);
        };
        // The bits above those 16 are the same in every code.
        std::vector<std::uint64_t> differingIn(shares, 0);
        onShares([&](std::size_t t) {
            for (const Item& i : share(t)) differingIn[t] |= i.code ^ items.front().code;
        });
        const std::uint64_t differing = std::accumulate(differingIn.begin(), differingIn.end(),
                                                        std::uint64_t{0}, std::bit_or<>());
        const int shift = std::max(0, static_cast<int>(std::bit_width(differing)) - 16);
        const auto digit = [shift](const Item& i) { return (i.code >> shift) & 0xFFFF; };
        // next_[t * Digits + d]: where share t's next item of digit d goes.
        next_.assign(shares * Digits, 0);
        onShares([&](std::size_t t) {
            for (const Item& i : share(t)) ++next_[t * Digits + digit(i)];
        });
        start_.resize(Digits);
        for (std::uint32_t d = 0, at = 0; d < Digits; ++d) {
            for (std::size_t t = 0; t < shares; ++t) {
                const std::uint32_t count = next_[t * Digits + d];
                next_[t * Digits + d] = at;
                at += count;
            }
            start_[d] = at;  // where the items of digit d end
        }
        if (spreadSize_ < items.size()) {
            spread_ = std::make_unique_for_overwrite<Item[]>(items.size());
            spreadSize_ = items.size();
        }
        onShares([&](std::size_t t) {
            std::uint32_t* const next = next_.data() + t * Digits;
            for (const Item& i : share(t)) spread_[next[digit(i)]++] = i;
        });
        onShares([&](std::size_t t) {
            const std::span<Item> some = share(t);
            const auto from = static_cast<std::size_t>(some.data() - items.data());
            std::copy_n(spread_.get() + from, some.size(), some.begin());
        });
        const auto sortDigits = [&](std::size_t first, std::size_t last) {
            std::vector<Item> spread;
            for (std::size_t d = first; d < last; ++d) {
                const std::size_t from = d == 0 ? 0 : start_[d - 1];
                if (start_[d] - from > 1) SortRun(items.subspan(from, start_[d] - from), spread);
            }
        };
        if (threads < 2) return sortDigits(0, Digits);
        // Runs of digits of about equal numbers of items, one for each thread.
        std::vector<std::size_t> firstDigit(threads + 1, Digits);
        firstDigit[0] = 0;
        for (std::size_t t = 1, d = 0; t < threads; ++t) {
            while (d < Digits && start_[d] < items.size() * t / threads) ++d;
            firstDigit[t] = d;
        }
        RunParts(threads, [&](std::size_t t) { sortDigits(firstDigit[t], firstDigit[t + 1]); });
    }

private:
    // Sorts the items of one digit. Many are spread again, by the highest 8 bits in which their
    // codes differ, and so on: a group that agreed on a long head has all its keys in one bucket,
    // whose digits' runs would each take a comparison sort of thousands of items.
    static void SortRun(std::span<Item> run, std::vector<Item>& spread) {
        const auto byCode = CodeThenKeyLess;
        std::uint64_t differing = 0;
        for (const Item& i : run) differing |= i.code ^ run.front().code;
        if (run.size() < SpreadRunsFrom || differing == 0) {
            // Items of one code are most often in the order of their keys already.
            if (!std::is_sorted(run.begin(), run.end(), byCode))
                std::sort(run.begin(), run.end(), byCode);
            return;
        }
        const int shift = std::max(0, static_cast<int>(std::bit_width(differing)) - 8);
        const auto digit = [shift](const Item& i) { return (i.code >> shift) & 0xFF; };
        std::array<std::size_t, 0x101> start{};
        for (const Item& i : run) ++start[digit(i) + 1];
        for (std::size_t d = 1; d < start.size(); ++d) start[d] += start[d - 1];
        if (spread.size() < run.size()) spread.resize(run.size());
        for (const Item& i : run) spread[start[digit(i)]++] = i;
        std::copy_n(spread.begin(), run.size(), run.begin());
        for (std::size_t d = 0, from = 0; d < 0x100; from = start[d++]) {
            if (start[d] - from > 1) SortRun(run.subspan(from, start[d] - from), spread);
        }
    }

    static constexpr std::size_t Digits = 0x10000;
    static constexpr std::size_t SpreadFrom = 4096;
    // The fewest items whose radix pass is worked on several threads.
    static constexpr std::size_t SharedSpreadFrom = 1 << 18;
    static constexpr std::size_t SpreadRunsFrom = 256;
    // Item counts and places: a bucket holds fewer items than there are lines, which are
    // numbered in 32 bits.
    std::vector<std::uint32_t> start_;
    std::vector<std::uint32_t> next_;
    std::unique_ptr<Item[]> spread_;  // not set before it is written, for spreadSize_ items
    std::size_t spreadSize_ = 0;
};

// The keys of a bucket's groups of equal codes, asked for ahead of their ranking. They lie all
// over the document, and most groups are too short for their own prefetches to overlap the
// misses: at millions of lines ranking would wait for memory at every key.
template <typename KeySet>
class TiedKeysAhead {
public:
    // `resume`: where the reading of each tied key goes on (TieRanker), asked for as well.
    TiedKeysAhead(const KeySet& keys, std::span<const std::uint32_t> resume)
        : keys_(keys), resume_(resume) {}

    // Starts on a sorted bucket, its codes all in place.
    void Start(std::span<const Item> bucket) {
        bucket_ = bucket;
        entriesAsked_ = bytesAsked_ = 0;
    }

    // Before the group from bucket[at] on is ranked; the items before it hold ranks by now.
    void Next(std::size_t at) {
        for (entriesAsked_ = std::max(entriesAsked_, at);
             entriesAsked_ < std::min(bucket_.size(), at + EntryAhead); ++entriesAsked_) {
            if (Tied(entriesAsked_, at)) {
                keys_.PrefetchEntry(bucket_[entriesAsked_].key);
                Prefetch(&resume_[bucket_[entriesAsked_].key]);
            }
        }
        // Read, not prefetched: the document's pages are many more than the processor's
        // address cache holds. The reads do not wait for each other.
        unsigned char read = 0;
        for (bytesAsked_ = std::max(bytesAsked_, at);
             bytesAsked_ < std::min(bucket_.size(), at + BytesAhead); ++bytesAsked_) {
            if (Tied(bytesAsked_, at)) read ^= keys_.FirstByte(bucket_[bytesAsked_].key);
        }
        sink_ = read;
    }

private:
    // Whether bucket[k] shares its code with a neighbour (the items before `at` no longer
    // tell): only the keys of groups are read while ranking.
    bool Tied(std::size_t k, std::size_t at) const {
        const std::uint64_t code = bucket_[k].code;
        return (k > at && bucket_[k - 1].code == code) ||
               (k + 1 < bucket_.size() && bucket_[k + 1].code == code);
    }

    // Items ahead, keys of groups and others.
    static constexpr std::size_t EntryAhead = 256;  // where a key lies, further ahead
    static constexpr std::size_t BytesAhead = 128;  // the key itself, once that has arrived
    const KeySet& keys_;
    std::span<const std::uint32_t> resume_;
    std::span<const Item> bucket_;
    std::size_t entriesAsked_ = 0;
    std::size_t bytesAsked_ = 0;
    volatile unsigned char sink_ = 0;  // keeps the reads
};

// Ranks the keys of groups whose prefix codes are equal. While a group's keys are ranked,
// resume[key] holds where the reading of each goes on (ResumeAfter); it starts at FromTheStart.
// Sorted items of `parallelFrom` or more whose runs can be shared out are ranked on `threads`
// threads: keys that all share a head fill one bucket, which one thread would rank alone.
template <typename KeySet>
class TieRanker {
public:
    TieRanker(const KeySet& keys, const CollationTable& table, const KeyCollator& collator,
              std::span<std::uint32_t> resume, std::size_t threads = 1,
              std::size_t parallelFrom = 0)
        : keys_(keys),
          table_(table),
          collator_(collator),
          resume_(resume),
          threads_(threads),
          parallelFrom_(parallelFrom) {}

    // Ranks items sorted by their codes, a run of equal codes at a time (Rank), from `next` on,
    // and returns the number of ranks used. Their primaries before the code, the `known` after
    // their bucket's first, are known to be equal, `depth` groups hold them (Rank).
    std::uint32_t RankRuns(std::span<Item> items, std::uint32_t next, std::size_t known,
                           std::size_t depth) {
        if (threads_ > 1 && items.size() >= parallelFrom_) {
            const std::vector<std::size_t> from = SharedRuns(items);
            if (!from.empty()) return RankRunsOnThreads(items, from, next, known, depth);
        }
        // The keys of the groups lie all over the document: they are asked for well ahead,
        // across the groups.
        TiedKeysAhead<KeySet> ahead(keys_, resume_);
        ahead.Start(items);
        ahead.Next(0);
        std::uint32_t used = 0;
        for (auto run = items.begin(); run != items.end();) {
            auto runEnd = run + 1;
            while (runEnd != items.end() && runEnd->code == run->code) ++runEnd;
            if (runEnd - run == 1) {
                run->code = next + used++;
            } else {
                ahead.Next(static_cast<std::size_t>(run - items.begin()));
                used += Rank({run, runEnd}, next + used, known, depth);
            }
            run = runEnd;
        }
        return used;
    }

    // Gives the items their ranks (in place of their codes) from `next` on and returns the
    // number of ranks used. The keys' primaries before their code (their bucket's first and
    // `known` more) are known to be equal; `depth` groups, each split from the one before, hold
    // them.
    std::uint32_t Rank(std::span<Item> items, std::uint32_t next, std::size_t known,
                       std::size_t depth) {
        const auto first = keys_.Bytes(items.front().key);
        if (ForEachAhead(items,
                         [&](const Item& i) { return SameBytes(keys_.Bytes(i.key), first); })) {
            for (Item& i : items) i.code = next;
            return 1;
        }
        // While the primaries last, the first code on which the keys disagree splits the group.
        // Keys that share a long head agree on code after code: those codes are passed by,
        // each key read once as far as they agree, with nothing sorted.
        if (depth < MaxDepth && (items.front().code & 0xFFFF) != 0 &&
            CodeWhereTheyDisagree(items, known)) {
            sorter_.Sort(items, items.size() >= parallelFrom_ ? threads_ : 1);
            return RankRuns(items, next, known + PrimariesPerCode, depth + 1);
        }
        // In a large group, copies of one text side by side, so that each different text is
        // weighed once; a small group is weighed key by key.
        const bool large = items.size() > 32;
        if (large) {
            std::sort(items.begin(), items.end(), [&](const Item& a, const Item& b) {
                return ByBytesLess(keys_.Bytes(a.key), keys_.Bytes(b.key));
            });
        }
        texts_.clear();
        ForEachAhead(items, [&](const Item& i) {
            if (!large || texts_.empty() ||
                !SameBytes(keys_.Bytes(texts_.back()), keys_.Bytes(i.key))) {
                texts_.push_back(i.key);
            }
            return true;
        });
        RankTexts();
        std::size_t t = 0;
        bool firstItem = true;
        ForEachAhead(items, [&](Item& i) {
            if (!firstItem && (!large || !SameBytes(keys_.Bytes(i.key), keys_.Bytes(texts_[t])))) {
                ++t;
            }
            firstItem = false;
            i.code = next + rankOfText_[t];
            return true;
        });
        return static_cast<std::uint32_t>(firstOfRank_.size());
    }

private:
    // Calls f(item) for the items in turn while it returns true, and returns whether it always
    // did. The keys of a group lie all over memory: later ones are prefetched, and where their
    // reading goes on.
    template <typename F>
    bool ForEachAhead(std::span<Item> items, F&& f) const {
        constexpr std::size_t EntryAhead = 16;  // where the key lies, further ahead
        constexpr std::size_t BytesAhead = 8;   // the key itself, once that has arrived
        for (std::size_t k = 0; k < items.size(); ++k) {
            if (k + EntryAhead < items.size()) {
                keys_.PrefetchEntry(items[k + EntryAhead].key);
                Prefetch(&resume_[items[k + EntryAhead].key]);
            }
            if (k + BytesAhead < items.size()) keys_.PrefetchBytes(items[k + BytesAhead].key);
            if (!f(items[k])) return false;
        }
        return true;
    }

    // Groups split from groups deeper than this are compared in full: the splitting recurses,
    // and a group that loses one key at each code would otherwise recurse as deep as it has
    // keys.
    static constexpr std::size_t MaxDepth = 64;
    static constexpr std::size_t SharesPerThread = 16;

    // Where each share of sorted items begins, at the start of a run, the shares about equal,
    // several for each thread, and where the last ends; none when one run is so large that a
    // thread would rank more than its part of them alone. That run's own groups are then shared
    // out.
    std::vector<std::size_t> SharedRuns(std::span<const Item> items) const {
        const std::size_t shares = threads_ * SharesPerThread;
        std::vector<std::size_t> from{0};
        for (std::size_t s = 1; s < shares; ++s) {
            std::size_t at = std::max(items.size() * s / shares, from.back() + 1);
            while (at < items.size() && items[at].code == items[at - 1].code) ++at;
            if (at >= items.size()) break;
            if (at - from.back() > items.size() / threads_) return {};
            from.push_back(at);
        }
        if (items.size() - from.back() > items.size() / threads_) return {};
        from.push_back(items.size());
        return from;
    }

    // RankRuns with the shares of the runs taken by the threads one after another as each is
    // done, each share ranked from 0; then the shares' ranks move up past those before them.
    // Ties cost more than other keys and gather in some runs, so that even shares, one for each
    // thread, left one thread ranking long after the others.
    std::uint32_t RankRunsOnThreads(std::span<Item> items, const std::vector<std::size_t>& from,
                                    std::uint32_t next, std::size_t known, std::size_t depth) {
        const std::size_t shares = from.size() - 1;
        const auto share = [&](std::size_t s) {
            return items.subspan(from[s], from[s + 1] - from[s]);
        };
        std::vector<std::uint32_t> used(shares);
        std::atomic<std::size_t> taken{0};
        RunParts(threads_, [&](std::size_t) {
            TieRanker ranker(keys_, table_, collator_, resume_);
            for (std::size_t s = taken++; s < shares; s = taken++) {
                used[s] = ranker.RankRuns(share(s), 0, known, depth);
            }
        });
        std::vector<std::uint32_t> base(shares + 1, next);
        for (std::size_t s = 0; s < shares; ++s) base[s + 1] = base[s] + used[s];
        RunParts(threads_, [&](std::size_t t) {
            for (std::size_t s = t; s < shares; s += threads_) {
                for (Item& i : share(s)) i.code += base[s];
            }
        });
        return base[shares] - next;
    }

    // The code of the item's key from the primary after the first `known` past its bucket's on,
    // read on from where the reading of the key stands: after the first `known - passOver`.
    // `wanted` primaries at most, in the code's highest bits.
    std::uint64_t NextCode(const Item& item, std::size_t known, std::size_t passOver = 0,
                           int wanted = PrimariesPerCode) const {
        return keys_.PrefixCode(table_, item.key, 1 + known, wanted, nullptr, &resume_[item.key],
                                passOver);
    }

    // The item's code from the `align`-th primary of its `code` on, which holds the primaries
    // after the first `known`: the code's last ones and as many of the next, read on from the
    // end of the code. NoCode when the table cannot weigh the key as far.
    std::uint64_t Realigned(const Item& item, std::uint64_t code, std::size_t known,
                            std::size_t align) const {
        if (align == 0) return code;
        const int shift = static_cast<int>(16 * align);
        // A code that ended the key is followed by nothing.
        if ((code & 0xFFFF) == 0) return code << shift;
        const std::uint64_t next =
            NextCode(item, known + PrimariesPerCode, 0, static_cast<int>(align));
        return next == NoCode ? NoCode : code << shift | next >> (64 - shift);
    }

    // How the keys of some items agree with the first one's codes from a primary on.
    struct Agreement {
        bool weighed = true;  // false: the table cannot weigh a key as far as it was read
        std::vector<std::uint64_t> pattern;  // the first key's codes, as far as `disagree`
        std::size_t disagree = 0;     // the first code in which some key differs, else the last
        std::size_t lastMoved = 0;    // the key that last moved `disagree` nearer
        std::uint64_t differing = 0;  // the bits in which keys' codes there differ from the first's
        // The keys from `alignedFrom` on hold their codes there from its `align`-th primary on,
        // the first in which `differing` tells them apart, and their readings stand after them.
        std::size_t align = 0;
        std::size_t alignedFrom = 0;
    };

    // The first primary in which codes that differ in these bits differ.
    static std::size_t FirstDiffering(std::uint64_t differing) {
        return differing == 0 ? 0 : static_cast<std::size_t>(std::countl_zero(differing) / 16);
    }

    // The first key's codes from the primary after the first `known` on are the pattern. Each
    // key is read code by code while it agrees with them, up to the first code in which some
    // key read before did not, or up to the pattern's last code that holds primaries: a key is
    // read once, as far as it needs. The keys from `lastMoved` on then hold their codes there,
    // and before[k] where the reading of items[k] stood before that code; those before it agree
    // with the pattern there, and were read further. Each key's code is held from the first
    // primary in which the keys read so far differ (Agreement::align), so that the code that
    // splits the group is most often read with it; only keys that an earlier first place was
    // told to are read again (CodeWhereTheyDisagree).
    // The Agreement is `found`, whose pattern's storage is kept from group to group.
    void FindAgreement(std::span<Item> items, std::span<std::uint32_t> before, std::size_t known,
                       Agreement& found) const {
        std::vector<std::uint64_t> kept = std::move(found.pattern);
        kept.clear();
        found = Agreement{};
        found.pattern = std::move(kept);
        std::vector<std::uint64_t>& codes = found.pattern;
        std::size_t last = std::numeric_limits<std::size_t>::max();
        // A key whose reading stands where the first one's stood, and that holds the bytes that
        // the first one's reading has looked at by the end of a code, has that code too, and
        // its reading goes on where the first one's does: it is not read itself. A reading that
        // goes on looks at nothing before the character it goes on from.
        const Item& front = items.front();
        const std::uint32_t frontFrom = resume_[front.key];
        const std::size_t looksFrom = frontFrom == FromTheStart ? 0 : frontFrom - 1;
        const auto frontBytes = keys_.Bytes(front.key);
        constexpr std::size_t Unknown = std::numeric_limits<std::size_t>::max();
        // The bytes looked at by the end of each code, and where the first key's reading stood
        // then; kept by each thread from group to group, since most groups are small.
        thread_local std::vector<std::size_t> through;
        thread_local std::vector<std::uint32_t> after;
        through.clear();
        after.clear();
        const auto pattern = [&](std::size_t at) {
            while (codes.size() <= at) {
                codes.push_back(NextCode(front, known + PrimariesPerCode * codes.size()));
                if (codes.back() == NoCode) return NoCode;
                if ((codes.back() & 0xFFFF) == 0) last = std::min(last, codes.size() - 1);
                // A code that ended the key, or whose last character was read with others,
                // tells nothing of the bytes.
                const std::uint32_t stands = resume_[front.key];
                through.push_back((codes.back() & 0xFFFF) != 0 && stands != FromTheStart
                                      ? keys_.BytesRead(stands)
                                      : Unknown);
                after.push_back(stands);
            }
            return codes[at];
        };
        found.disagree = last;
        std::size_t& disagree = found.disagree;
        const auto readKey = [&](Item& i) {
            const auto k = static_cast<std::size_t>(&i - items.data());
            const std::size_t alike = resume_[i.key] == frontFrom
                                          ? CommonFrom(looksFrom, keys_.Bytes(i.key), frontBytes)
                                          : 0;
            bool readAlike = true;
            for (std::size_t at = 0;; ++at) {
                const std::uint32_t from = resume_[i.key];
                const std::uint64_t expected = pattern(at);
                if (expected == NoCode) return false;
                std::uint64_t code = expected;
                readAlike = readAlike && through[at] != Unknown && alike >= through[at];
                if (readAlike) {
                    resume_[i.key] = after[at];
                } else {
                    code = NextCode(i, known + PrimariesPerCode * at);
                    if (code == NoCode) return false;
                }
                // Codes held at a code that is no longer where they disagree are the pattern's
                // from then on.
                const std::size_t was = disagree;
                if (last < disagree) {
                    disagree = last;
                    found.differing = 0;
                }
                const bool differs = code != expected;
                if (differs && at < disagree) {
                    disagree = at;
                    found.lastMoved = k;
                    found.differing = 0;
                }
                if (differs || at == disagree) {
                    before[k] = from;
                    found.differing |= code ^ expected;
                    const std::size_t align = FirstDiffering(found.differing);
                    if (disagree != was || align != found.align) {
                        found.align = align;
                        found.alignedFrom = k;
                    }
                    i.code = Realigned(i, code, known + PrimariesPerCode * at, align);
                    if (i.code == NoCode) {
                        // Left to be read again, with the keys before it.
                        i.code = code;
                        found.alignedFrom = k + 1;
                    }
                    return true;
                }
            }
        };
        found.weighed = pattern(0) != NoCode && ForEachAhead(items.subspan(1), readKey);
    }

    // Finds the first code from the primary after the first `known` on in which the keys do
    // not all agree, gives each item its code there, and adds to `known` the primaries before
    // it; false when they agree on every code that holds primaries, or when the table cannot
    // weigh one of them as far as they agree. Many items are read in shares, a thread for
    // each: the shares' patterns are compared with each other as well. Keys read further than
    // that code are read from their start again. When the keys agree on the code's first
    // primaries too, the code is read again from the first in which they differ: a code that
    // began with a shared head's last primaries would split a group by only one or two.
    bool CodeWhereTheyDisagree(std::span<Item> items, std::size_t& known) {
        const std::size_t count = threads_ > 1 && items.size() >= parallelFrom_
                                      ? std::min(threads_, items.size() / 2)
                                      : 1;
        const auto first = [&](std::size_t t) { return items.size() * t / count; };
        const auto share = [&](std::size_t t) {
            return items.subspan(first(t), first(t + 1) - first(t));
        };
        // Not set beforehand: each share writes its own part, side by side.
        if (beforeSize_ < items.size()) {
            before_ = std::make_unique_for_overwrite<std::uint32_t[]>(items.size());
            beforeSize_ = items.size();
        }
        const auto beforeOf = [&](std::size_t t) {
            return std::span<std::uint32_t>(before_.get() + first(t), first(t + 1) - first(t));
        };
        // One share is read on this thread, without starting any.
        const auto onShares = [count](const auto& work) {
            if (count == 1) return work(0);
            RunParts(count, work);
        };
        std::vector<Agreement>& found = found_;
        found.resize(count);
        onShares([&](std::size_t t) { FindAgreement(share(t), beforeOf(t), known, found[t]); });
        std::size_t disagree = std::numeric_limits<std::size_t>::max();
        for (const Agreement& f : found) {
            if (!f.weighed) return false;
            disagree = std::min(disagree, f.disagree);
        }
        for (const Agreement& f : found) {
            const auto differ = std::mismatch(f.pattern.begin(), f.pattern.begin() + disagree + 1,
                                              found[0].pattern.begin());
            disagree =
                std::min(disagree, static_cast<std::size_t>(differ.first - f.pattern.begin()));
        }
        std::uint64_t differing = 0;
        for (const Agreement& f : found) {
            differing |= (f.pattern[disagree] ^ found[0].pattern[disagree]) |
                         (f.disagree == disagree ? f.differing : 0);
        }
        // Every bit of `differing` is one in which two keys' codes differ.
        if (differing == 0) return false;
        known += PrimariesPerCode * disagree;
        // The primaries at the code's start in which every key agrees.
        const std::size_t agreed = FirstDiffering(differing);
        // The keys of share t before readFurther[t] were read further than that code and agree
        // with its first key there; those before readAgain[t] hold their codes from another
        // primary, or none.
        std::vector<std::size_t>& readFurther = readFurther_;
        std::vector<std::size_t>& readAgain = readAgain_;
        readFurther.resize(count);
        readAgain.resize(count);
        for (std::size_t t = 0; t < count; ++t) {
            const std::span<Item> some = share(t);
            const Agreement& f = found[t];
            // A share whose pattern was read only as far as that code goes on from there.
            const bool there = f.disagree == disagree;
            readFurther[t] = there ? f.lastMoved : some.size();
            readAgain[t] =
                there && f.align == agreed ? std::max(f.alignedFrom, readFurther[t]) : some.size();
            if (agreed > 0) continue;
            some.front().code = f.pattern[disagree];
            for (std::size_t k = 0; k < readFurther[t]; ++k) {
                some[k].code = f.pattern[disagree];
                resume_[some[k].key] = FromTheStart;
            }
        }
        std::vector<char>& weighed = weighed_;
        weighed.assign(count, 1);
        onShares([&](std::size_t t) {
            // From the code's first primary, the keys that agree with the first key there
            // hold its code already, and its reading went on to the pattern's end; from
            // another, they and the first key are read again from their start.
            const std::size_t further = std::max<std::size_t>(readFurther[t], 1);
            const std::size_t from = agreed > 0 ? 0 : std::min(further, readAgain[t]);
            weighed[t] =
                ReadFrom(share(t).subspan(from, readAgain[t] - from), beforeOf(t).subspan(from),
                         agreed > 0 ? further : 0, known + agreed, agreed);
        });
        if (std::find(weighed.begin(), weighed.end(), 0) != weighed.end()) return false;
        known += agreed;
        return true;
    }

    // Gives the items the codes of their keys from the primary after the first `known` on: the
    // reading of items[k] from before[k] on, where it stood after the first `known - passOver`,
    // or from the key's start for the first `fromTheStart` items. False when the table cannot
    // weigh a key as far.
    bool ReadFrom(std::span<Item> items, std::span<const std::uint32_t> before,
                  std::size_t fromTheStart, std::size_t known, std::size_t passOver) {
        return ForEachAhead(items, [&](Item& i) {
            const auto k = static_cast<std::size_t>(&i - items.data());
            resume_[i.key] = k < fromTheStart ? FromTheStart : before[k];
            i.code = NextCode(i, known, passOver);
            return i.code != NoCode;
        });
    }

    // Ranks texts_ by the table's weights when it can weigh them all, else by the collator.
    void RankTexts() {
        codes_.clear();
        codeStart_.assign(1, 0);
        for (const std::uint32_t k : texts_) {
            if (!AppendComparisonCode(table_, keys_.Text(k, scratch_), codes_, secondaries_)) {
                RankByCollator(texts_, keys_, collator_, rankOfText_, firstOfRank_);
                return;
            }
            codeStart_.push_back(codes_.size());
        }
        const auto code = [&](std::size_t t) {
            return std::u16string_view(codes_).substr(codeStart_[t],
                                                      codeStart_[t + 1] - codeStart_[t]);
        };
        DenseRanks(
            texts_.size(), [&](std::uint32_t a, std::uint32_t b) { return code(a) < code(b); },
            rankOfText_, firstOfRank_, order_);
    }

    const KeySet& keys_;
    const CollationTable& table_;
    const KeyCollator& collator_;
    std::span<std::uint32_t> resume_;
    std::size_t threads_;
    std::size_t parallelFrom_;
    BucketSorter sorter_;
    std::u16string scratch_;
    std::vector<std::uint32_t> texts_;  // a key of each different text of a group
    std::u16string codes_;
    std::u16string secondaries_;
    // What CodeWhereTheyDisagree finds of each share, kept from group to group: most groups are
    // small, and would otherwise take more time allocating these than reading their keys.
    std::vector<Agreement> found_;
    std::vector<std::size_t> readFurther_;
    std::vector<std::size_t> readAgain_;
    std::vector<char> weighed_;
    // Where the reading of each item stood before its code (FindAgreement), for beforeSize_.
    std::unique_ptr<std::uint32_t[]> before_;
    std::size_t beforeSize_ = 0;
    std::vector<std::size_t> codeStart_;
    std::vector<std::uint32_t> order_;
    std::vector<std::uint32_t> rankOfText_;
    std::vector<std::uint32_t> firstOfRank_;
};

// Where the ranks of the others move when new ranks are placed among them: rank r moves up by
// the number of new ranks placed before its key, at a place below r. The places, few beside the
// ranks, are held in order with how many lie below each block of ranks, so that a rank is
// moved by reading a table of a few kilobytes, not one of a number for every rank.
class MovedRanks {
public:
    // `places` in order, each below `count`.
    MovedRanks(std::vector<std::size_t> places, std::size_t count)
        : places_(std::move(places)), below_((count >> BlockBits) + 2) {
        for (std::size_t b = 0, p = 0; b < below_.size(); ++b) {
            while (p < places_.size() && places_[p] >> BlockBits < b) ++p;
            below_[b] = p;
        }
    }

    std::uint32_t operator()(std::size_t rank) const {
        const std::size_t block = (rank - 1) >> BlockBits;
        const auto first = places_.begin() + static_cast<std::ptrdiff_t>(below_[block]);
        const auto last = places_.begin() + static_cast<std::ptrdiff_t>(below_[block + 1]);
        const auto placed = std::upper_bound(first, last, rank - 1) - places_.begin();
        return static_cast<std::uint32_t>(rank + static_cast<std::size_t>(placed));
    }

private:
    static constexpr int BlockBits = 12;
    std::vector<std::size_t> places_;
    std::vector<std::size_t> below_;  // below_[b]: the places below block b's first rank
};

// Gives the keys that only the collator can weigh their ranks among the others, whose ranks
// 1 .. representatives.size() are held by the keys that `representatives` names; the others'
// ranks move up past them in `parts` parts side by side.
template <typename KeySet>
void RankCollatorKeys(const std::vector<std::uint32_t>& collatorKeys,
                      std::span<const std::uint32_t> representatives, const KeySet& keys,
                      const KeyCollator& collator, const KeyParts& parts,
                      std::vector<std::uint32_t>& ranks) {
    std::vector<std::uint32_t> rankAmongThem;
    std::vector<std::uint32_t> firstOfRank;
    RankByCollator(collatorKeys, keys, collator, rankAmongThem, firstOfRank);

    // Where each of their ranks falls: before representatives[at], or equal to it.
    const std::size_t count = representatives.size();
    std::vector<std::size_t> at(firstOfRank.size());
    std::vector<bool> equal(firstOfRank.size());
    std::vector<std::size_t> places;  // of the new ranks, in order
    std::u16string scratch;
    std::u16string other;
    for (std::size_t r = 0, from = 0; r < firstOfRank.size(); ++r) {
        const std::u16string_view text = keys.Text(collatorKeys[firstOfRank[r]], scratch);
        const auto place = std::partition_point(
            representatives.begin() + static_cast<std::ptrdiff_t>(from), representatives.end(),
            [&](std::uint32_t k) { return collator.Compare(keys.Text(k, other), text) < 0; });
        at[r] = from = static_cast<std::size_t>(place - representatives.begin());
        equal[r] =
            at[r] < count && collator.Compare(keys.Text(representatives[at[r]], other), text) == 0;
        if (!equal[r]) places.push_back(at[r]);
    }

    // The rank r of representatives[r - 1] moves up by the new ranks placed before it.
    const MovedRanks moved(std::move(places), count);
    RunParts(parts.count, [&](std::size_t part) {
        for (std::size_t i = parts.Begin(part); i < parts.Begin(part + 1); ++i) {
            if (ranks[i] != 0) ranks[i] = moved(ranks[i]);
        }
    });
    std::vector<std::uint32_t> finalRank(firstOfRank.size());
    for (std::size_t r = 0, inserted = 0; r < firstOfRank.size(); ++r) {
        finalRank[r] = equal[r] ? moved(at[r] + 1) : static_cast<std::uint32_t>(at[r] + ++inserted);
    }
    for (std::size_t k = 0; k < collatorKeys.size(); ++k) {
        ranks[collatorKeys[k]] = finalRank[rankAmongThem[k]];
    }
}

// The counting pass of a counting sort of the keys by their first primary: how many keys of
// each part fall in each bucket, and which keys only the collator can weigh from their start.
// Only the first primary is worked out here, for most keys one character; a key that the table
// cannot weigh further on is found as the items are placed, and left to the collator then.
struct BucketCounts {
    std::vector<std::vector<std::uint32_t>> perPart;       // [part][bucket]
    std::vector<std::vector<std::uint32_t>> collatorKeys;  // [part]
};

template <typename KeySet>
BucketCounts CountBuckets(const KeySet& keys, const CollationTable& table, const KeyParts& parts) {
    BucketCounts counts{std::vector<std::vector<std::uint32_t>>(parts.count),
                        std::vector<std::vector<std::uint32_t>>(parts.count)};
    RunParts(parts.count, [&](std::size_t part) {
        std::vector<std::uint32_t>& count = counts.perPart[part];
        count.assign(Buckets, 0);
        for (std::size_t i = parts.Begin(part); i < parts.Begin(part + 1); ++i) {
            if (keys.Empty(i)) continue;
            const std::uint64_t code = keys.PrefixCode(table, i, 0, 1);
            if (code == NoCode) {
                counts.collatorKeys[part].push_back(static_cast<std::uint32_t>(i));
            } else {
                ++count[code >> 48];
            }
        }
    });
    return counts;
}

// The items bucket by bucket, and within a bucket part by part: those of bucket b are
// items[bucketStart[b] .. bucketStart[b + 1]). They are not set before they are placed: each is
// written once, by the part that places it, so the pages of a buffer of 12 bytes a line are
// faulted in by the parts side by side, not all by one thread beforehand.
struct BucketedItems {
    std::unique_ptr<Item[]> storage;
    std::span<Item> items;
    std::vector<std::size_t> bucketStart;
};

// The scatter pass of the counting sort. The prefix codes are worked out again here: reading
// a key's first characters twice costs less than holding a code for every line beside the
// items.
template <typename KeySet>
BucketedItems PlaceItems(const KeySet& keys, const CollationTable& table, const KeyParts& parts,
                         const BucketCounts& counts) {
    BucketedItems placed{{}, {}, std::vector<std::size_t>(Buckets + 1, 0)};
    std::vector<std::vector<std::size_t>> cursor(parts.count, std::vector<std::size_t>(Buckets));
    for (std::size_t b = 0, at = 0; b < Buckets; ++b) {
        placed.bucketStart[b] = at;
        for (std::size_t part = 0; part < parts.count; ++part) {
            cursor[part][b] = at;
            at += counts.perPart[part][b];
        }
        placed.bucketStart[b + 1] = at;
    }
    const std::size_t count = placed.bucketStart[Buckets];
    placed.storage = std::make_unique_for_overwrite<Item[]>(count);
    AdviseLargePages(placed.storage.get(), count * sizeof(Item));
    placed.items = std::span<Item>(placed.storage.get(), count);
    RunParts(parts.count, [&](std::size_t part) {
        std::vector<std::size_t>& next = cursor[part];
        for (std::size_t i = parts.Begin(part); i < parts.Begin(part + 1); ++i) {
            if (keys.Empty(i)) continue;
            std::uint16_t bucket = 0;
            const std::uint64_t code = keys.PrefixCode(table, i, 0, PrimariesPerCode, &bucket);
            // A key that the table weighs as far as its first primary keeps the place counted
            // for it, with NoCode when the table cannot weigh as much as its code needs.
            const std::uint64_t first =
                code != NoCode ? std::uint64_t{bucket} << 48 : keys.PrefixCode(table, i, 0, 1);
            if (first != NoCode) {
                placed.items[next[first >> 48]++] = {code, static_cast<std::uint32_t>(i)};
            }
        }
    });
    return placed;
}

// The ranks of the keys whose items were placed, 1 and up, every one of them held by a key; 0
// for the others. Each part ranks a run of whole buckets from 0, each item's rank taking the
// place of its code; then the runs move up past each other into the ranks of the keys, and
// `highest` is set to the highest. The items, 12 bytes for every line, are let go on return.
// The keys of items with NoCode, last in their buckets, are added to collatorKeys[part].
template <typename KeySet>
std::vector<std::uint32_t> RankBuckets(const KeySet& keys, const CollationTable& table,
                                       const KeyCollator& collator, const KeyParts& parts,
                                       BucketedItems placed,
                                       std::vector<std::vector<std::uint32_t>>& collatorKeys,
                                       std::uint32_t& highest) {
    const std::span<Item> items = placed.items;
    const std::vector<std::size_t>& bucketStart = placed.bucketStart;
    std::vector<std::size_t> firstBucket(parts.count + 1, Buckets);
    for (std::size_t part = 0, b = 0; part < parts.count; ++part) {
        firstBucket[part] = b;
        while (b < Buckets && bucketStart[b] < items.size() * (part + 1) / parts.count) ++b;
    }
    // Until each key's rank is written, its place holds where the reading of a tied key goes
    // on; every key that is read on from is given its rank.
    std::vector<std::uint32_t> ranks;
    ranks.reserve(keys.Count());
    AdviseLargePagesForReserve(ranks);
    RunParts(parts.count, [&](std::size_t part) {
        FaultIn(ranks.data() + parts.Begin(part),
                (parts.Begin(part + 1) - parts.Begin(part)) * sizeof(std::uint32_t));
    });
    ranks.resize(keys.Count(), FromTheStart);
    std::vector<std::uint32_t> rankCount(parts.count);
    // A bucket or group that holds a good share of all the keys (they share a head) is ranked
    // on all the threads, besides the other parts' buckets.
    const std::size_t parallelFrom = std::max(ParallelGroupsFrom, keys.Count() / (2 * parts.count));
    RunParts(parts.count, [&](std::size_t part) {
        TieRanker<KeySet> ties(keys, table, collator, ranks, parts.count, parallelFrom);
        BucketSorter sorter;
        std::uint32_t next = 0;
        for (std::size_t b = firstBucket[part]; b < firstBucket[part + 1]; ++b) {
            const std::span<Item> bucket(
                items.begin() + static_cast<std::ptrdiff_t>(bucketStart[b]),
                items.begin() + static_cast<std::ptrdiff_t>(bucketStart[b + 1]));
            sorter.Sort(bucket);
            // The keys that the table cannot weigh as far as their codes need, last, are left
            // to the collator.
            std::size_t weighed = bucket.size();
            while (weighed > 0 && bucket[weighed - 1].code == NoCode) --weighed;
            for (const Item& i : bucket.subspan(weighed)) collatorKeys[part].push_back(i.key);
            next += ties.RankRuns(bucket.first(weighed), next, PrimariesPerCode, 0);
        }
        rankCount[part] = next;
    });
    highest = std::accumulate(rankCount.begin(), rankCount.end(), std::uint32_t{0});
    // Where each part's items begin, and its first rank; rank 0 is the empty key's.
    std::vector<std::size_t> partFrom(parts.count + 1);
    std::vector<std::uint32_t> base(parts.count, 1);
    for (std::size_t part = 0; part <= parts.count; ++part) {
        partFrom[part] = bucketStart[firstBucket[part]];
        if (part > 0 && part < parts.count) base[part] = base[part - 1] + rankCount[part - 1];
    }
    // The ranks are written by even shares of the items, whichever part ranked them: keys that
    // share a head fill one bucket, which one part ranks (on every thread), and whose ranks one
    // thread would write.
    RunParts(parts.count, [&](std::size_t t) {
        const std::size_t from = items.size() * t / parts.count;
        const std::size_t to = items.size() * (t + 1) / parts.count;
        std::size_t part = 0;
        for (std::size_t k = from; k < to; ++k) {
            while (k >= partFrom[part + 1]) ++part;
            if (items[k].code != NoCode) {
                ranks[items[k].key] = base[part] + static_cast<std::uint32_t>(items[k].code);
            }
        }
    });
    return ranks;
}

// A key of each rank from 1 on, in the order of the ranks, the ranks 1 .. highest each held by
// some key. Keys of one rank are one text to the collator, so any of them stands for the rank:
// the parts write theirs side by side, and whichever write is kept. Made only once the items
// are gone, so that a table of many lines never holds both; not set beforehand, since every
// place is written.
std::unique_ptr<std::uint32_t[]> KeyOfEachRank(const std::vector<std::uint32_t>& ranks,
                                               std::uint32_t highest, const KeyParts& parts) {
    auto key = std::make_unique_for_overwrite<std::uint32_t[]>(highest);
    AdviseLargePages(key.get(), std::size_t{highest} * sizeof(std::uint32_t));
    RunParts(parts.count, [&](std::size_t part) {
        for (std::size_t i = parts.Begin(part); i < parts.Begin(part + 1); ++i) {
            if (ranks[i] == 0) continue;
            std::atomic_ref<std::uint32_t>(key[ranks[i] - 1])
                .store(static_cast<std::uint32_t>(i), std::memory_order_relaxed);
        }
    });
    return key;
}

// Places the keys that only the collator can weigh among the ranks 1 .. highest of the others.
template <typename KeySet>
void RankLeftToCollator(const BucketCounts& counts, const KeySet& keys, const KeyCollator& collator,
                        const KeyParts& parts, std::uint32_t highest,
                        std::vector<std::uint32_t>& ranks) {
    std::vector<std::uint32_t> leftToCollator;
    for (const auto& some : counts.collatorKeys)
        leftToCollator.insert(leftToCollator.end(), some.begin(), some.end());
    if (leftToCollator.empty()) return;
    const std::unique_ptr<std::uint32_t[]> representatives = KeyOfEachRank(ranks, highest, parts);
    RankCollatorKeys(leftToCollator, std::span<const std::uint32_t>(representatives.get(), highest),
                     keys, collator, parts, ranks);
}

template <typename KeySet>
std::vector<std::uint32_t> RankKeySet(const KeySet& keys, std::size_t threads) {
    const std::size_t n = keys.Count();
    // Empty keys (a column beyond every line) need no collation at all.
    bool anyKey = false;
    for (std::size_t i = 0; i < n && !anyKey; ++i) anyKey = !keys.Empty(i);
    if (!anyKey) return std::vector<std::uint32_t>(n, 0);
    const CollationTable& table = KeyCollationTable();
    const KeyCollator collator;
    const KeyParts parts{n, threads > 0 ? threads : PartsFor(n, KeysPerPart)};

    BucketCounts counts = CountBuckets(keys, table, parts);
    BucketedItems placed = PlaceItems(keys, table, parts, counts);
    std::uint32_t highest = 0;
    std::vector<std::uint32_t> ranks =
        RankBuckets(keys, table, collator, parts, std::move(placed), counts.collatorKeys, highest);
    RankLeftToCollator(counts, keys, collator, parts, highest, ranks);
    return ranks;
}

}  // namespace

std::vector<std::uint32_t> RankKeys(std::span<const std::u16string_view> keys,
                                    std::size_t threads) {
    return RankKeySet(HeldKeys(keys), threads);
}

std::vector<std::uint32_t> RankKeys(const HeldShiftedKeys& keys, std::size_t threads) {
    return RankKeySet(ShiftedKeySet(HeldViews(keys.keys), keys.shifted, keys.first), threads);
}

std::vector<std::uint32_t> RankKeys(const PlacedKeys& keys, std::size_t threads) {
    return RankKeySet(ShiftedKeySet(PlacedViews(keys), keys.shifted, 0), threads);
}

std::vector<std::uint32_t> RankKeys(const EncodedKeys& keys, std::size_t threads) {
    return RankKeySet(BytesOfKeys(keys), threads);
}

std::vector<std::uint32_t> RankKeys(const Utf8Keys& keys, std::size_t threads) {
    return RankKeySet(Utf8BytesOfKeys(keys), threads);
}

}  // namespace tavisk
