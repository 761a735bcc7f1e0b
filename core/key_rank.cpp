#include "core/key_rank.h"

#include <algorithm>
#include <cstring>
#include <numeric>
#include <string>

#include "core/code_page_932.h"
#include "core/collation_table.h"
#include "core/key_collation_table.h"
#include "core/key_collator.h"
#include "core/shifted_key.h"
#include "core/worker_threads.h"

namespace tavisk {
namespace {

constexpr int PrimariesPerCode = 4;

constexpr std::uint64_t NoCode = ~std::uint64_t{0};  // the key is left to the collator

// Adds a primary to a prefix code that holds `filled` of them; true once the code is full.
inline bool AddPrimary(std::uint64_t& code, int& filled, std::uint16_t primary) {
    if (primary == 0) return false;
    code |= std::uint64_t{primary} << (16 * (PrimariesPerCode - 1 - filled));
    return ++filled == PrimariesPerCode;
}

// A key that the table weighs, with its prefix code: the primaries of its first elements,
// 16 bits each, the first in the highest bits. Codes order as their keys do wherever they
// differ; keys with equal codes are compared in full.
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
bool CodeThenKeyLess(const Item& x, const Item& y) {
    return x.code < y.code || (x.code == y.code && x.key < y.key);
}

// Whether two keys are the same bytes, and an order that puts copies of one text side by side:
// by bytes, many times faster than comparing code unit by code unit.
bool SameBytes(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size()) == 0;
}
bool ByBytesLess(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return a.size() < b.size();
    return std::memcmp(a.data(), b.data(), a.size()) < 0;
}

constexpr std::size_t Buckets = 0x10000;  // by the first primary
constexpr std::size_t KeysPerPart = 50000;
// A code of the key's primaries from the `skip`-th on, or NoCode when the table cannot weigh
// as much of the key as the code needs. skip = 0 gives its prefix code.
std::uint64_t PrimaryCode(const CollationTable& table, std::u16string_view key,
                          std::size_t skip = 0) {
    std::uint64_t code = 0;
    int filled = 0;
    std::size_t skipped = 0;
    const auto add = [&](std::uint16_t primary) {
        if (primary == 0) return true;
        if (skipped < skip) return ++skipped, true;
        code |= std::uint64_t{primary} << (16 * (PrimariesPerCode - 1 - filled));
        return ++filled < PrimariesPerCode;
    };
    for (const char16_t c : key) {
        const std::uint32_t single = table.SingleElement(c);
        if (single == CollationTable::NotSingle) {
            // A code unit weighed with its neighbours, or not at all: the slow path.
            code = 0;
            filled = 0;
            skipped = 0;
            const bool weighed =
                table.Visit(key, [&](const TableElement& e) { return add(e.primary); });
            return weighed ? code : NoCode;
        }
        if (!add(static_cast<std::uint16_t>(single >> 16))) break;
    }
    return code;
}

inline void Prefetch(const void* at) {
#if defined(__GNUC__)
    __builtin_prefetch(at);
#else
    (void)at;
#endif
}

// The keys as the ranking reads them. `Bytes` is what copies of one text share: equal bytes
// are equal texts (different bytes may still be one text, which only costs a comparison).
// `Text` is the key's text, which a key set that does not hold it decodes into `scratch`.
// `PrefixCode` is PrimaryCode of the key's text. `PrefetchEntry` and then `PrefetchBytes`
// prefetch what reading the key will need.
class HeldKeys {
public:
    explicit HeldKeys(std::span<const std::u16string_view> keys) : keys_(keys) {}
    std::size_t Count() const { return keys_.size(); }
    bool Empty(std::size_t i) const { return keys_[i].empty(); }
    std::string_view Bytes(std::size_t i) const {
        return {reinterpret_cast<const char*>(keys_[i].data()), keys_[i].size() * sizeof(char16_t)};
    }
    std::u16string_view Text(std::size_t i, std::u16string&) const { return keys_[i]; }
    std::uint64_t PrefixCode(const CollationTable& table, std::size_t i, std::size_t skip) const {
        return PrimaryCode(table, keys_[i], skip);
    }
    void PrefetchEntry(std::size_t i) const { Prefetch(&keys_[i]); }
    void PrefetchBytes(std::size_t i) const { Prefetch(keys_[i].data()); }

private:
    std::span<const std::u16string_view> keys_;
};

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

// Keys held as views of their lines, some of them shifted keys, whose text is made in
// `scratch` when it is read. Equal views of two shifted keys are equal texts.
class ShiftedKeySet {
public:
    explicit ShiftedKeySet(const HeldShiftedKeys& keys) : keys_(keys) {}
    std::size_t Count() const { return keys_.keys.size(); }
    bool Empty(std::size_t i) const { return keys_.keys[i].empty(); }
    MarkedBytes Bytes(std::size_t i) const { return {held_.Bytes(i), Shifted(i)}; }
    std::u16string_view Text(std::size_t i, std::u16string& scratch) const {
        if (!Shifted(i)) return keys_.keys[i];
        scratch.clear();
        AppendShiftedKey(keys_.keys[i], scratch);
        return scratch;
    }
    std::uint64_t PrefixCode(const CollationTable& table, std::size_t i, std::size_t skip) const {
        thread_local std::u16string scratch;  // the parts of the work run on several threads
        return PrimaryCode(table, Text(i, scratch), skip);
    }
    void PrefetchEntry(std::size_t i) const { held_.PrefetchEntry(i); }
    void PrefetchBytes(std::size_t i) const { held_.PrefetchBytes(i); }

private:
    bool Shifted(std::size_t i) const {
        const std::size_t at = keys_.first + i;
        return at < keys_.shifted.size() && keys_.shifted[at];
    }

    const HeldShiftedKeys& keys_;
    HeldKeys held_{keys_.keys};
};

// Keys as the bytes of their lines: a key is decoded each time its text is needed, which for
// most keys is only its first few characters, once.
class BytesOfKeys {
public:
    explicit BytesOfKeys(const EncodedKeys& keys) : keys_(keys) {}
    std::size_t Count() const { return keys_.lines.Count(); }
    bool Empty(std::size_t i) const { return Bytes(i).empty(); }
    std::string_view Bytes(std::size_t i) const {
        return KeyBytesOf(keys_.document.substr(keys_.lines.Start(i), keys_.lines.Length(i)),
                          keys_.column);
    }
    std::u16string_view Text(std::size_t i, std::u16string& scratch) const {
        return Decode(Bytes(i), scratch);
    }
    // Decodes one character at a time, as far as the code needs: for most keys a few
    // characters, where decoding the key whole would read all of it. The code is PrimaryCode's
    // of the decoded key, NoCode included.
    std::uint64_t PrefixCode(const CollationTable& table, std::size_t i, std::size_t skip) const {
        const std::string_view key = Bytes(i);
        const auto* const in = reinterpret_cast<const unsigned char*>(key.data());
        const std::uint32_t* const decoded = codePage_.decoded.data();
        std::uint64_t code = 0;
        int filled = 0;
        std::size_t skipped = 0;
        const auto add = [&](const TableElement& e) {
            if (e.primary != 0 && skipped < skip) return ++skipped, true;
            return !AddPrimary(code, filled, e.primary);
        };
        char16_t previous = 0;
        for (std::size_t at = 0; at < key.size();) {
            const bool first = at == 0;
            // The last byte is looked up on its own.
            const std::uint32_t unit =
                decoded[in[at] << 8 | (at + 1 < key.size() ? in[at + 1] : 0)];
            const char16_t c = DecodedUnit(unit);
            at += DecodedBytes(unit);
            // The fast path: most characters have one element wherever they stand, one look-up.
            const std::uint32_t single = table.SingleElement(c);
            const CollationTable::Visited visited =
                single == CollationTable::NotSingle ? table.VisitUnit(previous, first, c, add)
                : add({static_cast<std::uint16_t>(single >> 16), 0}) ? CollationTable::Weighed
                                                                     : CollationTable::Enough;
            if (visited == CollationTable::Enough) return code;
            if (visited == CollationTable::Unweighed) return NoCode;
            previous = c;
        }
        return code;  // the whole key, with fewer primaries than the code holds
    }

    void PrefetchEntry(std::size_t i) const { Prefetch(keys_.lines.EntryOf(i)); }
    void PrefetchBytes(std::size_t i) const {
        Prefetch(keys_.document.data() + keys_.lines.Start(i) + (keys_.column - 1));
    }

private:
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

// Sorts the items of one bucket (one first primary) by their codes. A large bucket first takes
// a radix pass (a counting sort) on its second primary, which leaves short runs for the
// comparison sort.
class BucketSorter {
public:
    void Sort(std::span<Item> items) {
        const auto byCode = CodeThenKeyLess;
        if (items.size() < SpreadFrom) {
            std::sort(items.begin(), items.end(), byCode);
            return;
        }
        const auto second = [](const Item& i) { return (i.code >> 32) & 0xFFFF; };
        start_.assign(0x10001, 0);
        for (const Item& i : items) ++start_[second(i) + 1];
        for (std::size_t d = 1; d < start_.size(); ++d) start_[d] += start_[d - 1];
        spread_.resize(items.size());
        for (const Item& i : items) spread_[start_[second(i)]++] = i;
        std::copy(spread_.begin(), spread_.end(), items.begin());
        // start_[d] now is where the items of second primary d end.
        for (std::size_t d = 0, from = 0; d < 0x10000; from = start_[d++]) {
            if (start_[d] - from > 1) {
                std::sort(items.begin() + static_cast<std::ptrdiff_t>(from),
                          items.begin() + static_cast<std::ptrdiff_t>(start_[d]), byCode);
            }
        }
    }

private:
    static constexpr std::size_t SpreadFrom = 4096;
    std::vector<std::uint32_t> start_;
    std::vector<Item> spread_;
};

// Ranks the keys of groups whose prefix codes are equal.
template <typename KeySet>
class TieRanker {
public:
    TieRanker(const KeySet& keys, const CollationTable& table, const KeyCollator& collator)
        : keys_(keys), table_(table), collator_(collator) {}

    // Gives the items their ranks (in place of their codes) from `next` on and returns the
    // number of ranks used. The keys' primaries before the `level`-th code are known to be equal.
    std::uint32_t Rank(std::span<Item> items, std::uint32_t next, std::size_t level = 1) {
        const auto first = keys_.Bytes(items.front().key);
        if (ForEachAhead(items,
                         [&](const Item& i) { return SameBytes(keys_.Bytes(i.key), first); })) {
            for (Item& i : items) i.code = next;
            return 1;
        }
        // While the primaries last, the next few of them split the group.
        const bool primariesLeft = (items.front().code & 0xFFFF) != 0;
        if (level < CodeLevels && primariesLeft && Recode(items, level)) {
            std::sort(items.begin(), items.end(), CodeThenKeyLess);
            std::uint32_t used = 0;
            for (auto run = items.begin(); run != items.end();) {
                auto runEnd = run + 1;
                while (runEnd != items.end() && runEnd->code == run->code) ++runEnd;
                if (runEnd - run == 1) {
                    run->code = next + used++;
                } else {
                    used += Rank({run, runEnd}, next + used, level + 1);
                }
                run = runEnd;
            }
            return used;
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
    // did. The keys of a group lie all over memory: later ones are prefetched.
    template <typename F>
    bool ForEachAhead(std::span<Item> items, F&& f) const {
        constexpr std::size_t EntryAhead = 16;  // where the key lies, further ahead
        constexpr std::size_t BytesAhead = 8;   // the key itself, once that has arrived
        for (std::size_t k = 0; k < items.size(); ++k) {
            if (k + EntryAhead < items.size()) keys_.PrefetchEntry(items[k + EntryAhead].key);
            if (k + BytesAhead < items.size()) keys_.PrefetchBytes(items[k + BytesAhead].key);
            if (!f(items[k])) return false;
        }
        return true;
    }

    // Codes deeper than this are not worth it: the keys are compared in full.
    static constexpr std::size_t CodeLevels = 4;

    // Gives each item the code of its primaries of the `level`-th code; false when the table
    // cannot weigh one of them that far.
    bool Recode(std::span<Item> items, std::size_t level) {
        return ForEachAhead(items, [&](Item& i) {
            i.code = keys_.PrefixCode(table_, i.key, level * PrimariesPerCode);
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
    std::u16string scratch_;
    std::vector<std::uint32_t> texts_;  // a key of each different text of a group
    std::u16string codes_;
    std::u16string secondaries_;
    std::vector<std::size_t> codeStart_;
    std::vector<std::uint32_t> order_;
    std::vector<std::uint32_t> rankOfText_;
    std::vector<std::uint32_t> firstOfRank_;
};

// Gives the keys that only the collator can weigh their ranks among the others, whose ranks
// 1 .. representatives.size() are held by the keys that `representatives` names.
template <typename KeySet>
void RankCollatorKeys(const std::vector<std::uint32_t>& collatorKeys,
                      const std::vector<std::uint32_t>& representatives, const KeySet& keys,
                      const KeyCollator& collator, std::vector<std::uint32_t>& ranks) {
    std::vector<std::uint32_t> rankAmongThem;
    std::vector<std::uint32_t> firstOfRank;
    RankByCollator(collatorKeys, keys, collator, rankAmongThem, firstOfRank);

    // Where each of their ranks falls: before representatives[at], or equal to it.
    const std::size_t count = representatives.size();
    std::vector<std::size_t> at(firstOfRank.size());
    std::vector<bool> equal(firstOfRank.size());
    std::vector<std::uint32_t> insertedUpTo(count + 1, 0);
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
        if (!equal[r]) ++insertedUpTo[at[r]];
    }
    for (std::size_t r = 1; r <= count; ++r) insertedUpTo[r] += insertedUpTo[r - 1];

    // The rank r of representatives[r - 1] moves up by the new ranks placed before it.
    const auto moved = [&](std::size_t rank) {
        return static_cast<std::uint32_t>(rank + insertedUpTo[rank - 1]);
    };
    for (std::uint32_t& rank : ranks) {
        if (rank != 0) rank = moved(rank);
    }
    std::vector<std::uint32_t> finalRank(firstOfRank.size());
    for (std::size_t r = 0, inserted = 0; r < firstOfRank.size(); ++r) {
        finalRank[r] = equal[r] ? moved(at[r] + 1) : static_cast<std::uint32_t>(at[r] + ++inserted);
    }
    for (std::size_t k = 0; k < collatorKeys.size(); ++k) {
        ranks[collatorKeys[k]] = finalRank[rankAmongThem[k]];
    }
}

// The keys split into the parts of the work, one for each thread.
struct KeyParts {
    std::size_t keys;
    std::size_t count;
    std::size_t Begin(std::size_t part) const { return keys * part / count; }
};

// The counting pass of a counting sort of the keys by their first primary: how many keys of
// each part fall in each bucket, and which keys only the collator can weigh.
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
            const std::uint64_t code = keys.PrefixCode(table, i, 0);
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
// items[bucketStart[b] .. bucketStart[b + 1]).
struct BucketedItems {
    std::vector<Item> items;
    std::vector<std::size_t> bucketStart;
};

// The scatter pass of the counting sort. The prefix codes are worked out again here: reading
// a key's first characters twice costs less than holding a code for every line beside the
// items.
template <typename KeySet>
BucketedItems PlaceItems(const KeySet& keys, const CollationTable& table, const KeyParts& parts,
                         const BucketCounts& counts) {
    BucketedItems placed{{}, std::vector<std::size_t>(Buckets + 1, 0)};
    std::vector<std::vector<std::size_t>> cursor(parts.count, std::vector<std::size_t>(Buckets));
    for (std::size_t b = 0, at = 0; b < Buckets; ++b) {
        placed.bucketStart[b] = at;
        for (std::size_t part = 0; part < parts.count; ++part) {
            cursor[part][b] = at;
            at += counts.perPart[part][b];
        }
        placed.bucketStart[b + 1] = at;
    }
    placed.items.resize(placed.bucketStart[Buckets]);
    RunParts(parts.count, [&](std::size_t part) {
        std::vector<std::size_t>& next = cursor[part];
        for (std::size_t i = parts.Begin(part); i < parts.Begin(part + 1); ++i) {
            if (keys.Empty(i)) continue;
            const std::uint64_t code = keys.PrefixCode(table, i, 0);
            if (code != NoCode) {
                placed.items[next[code >> 48]++] = {code, static_cast<std::uint32_t>(i)};
            }
        }
    });
    return placed;
}

// The ranks of the keys whose items were placed, 1 and up, every one of them held by a key; 0
// for the others. Each part ranks a run of whole buckets from 0, each item's rank taking the
// place of its code; then the runs move up past each other into the ranks of the keys. The
// items, 12 bytes for every line, are let go on return.
template <typename KeySet>
std::vector<std::uint32_t> RankBuckets(const KeySet& keys, const CollationTable& table,
                                       const KeyCollator& collator, const KeyParts& parts,
                                       BucketedItems placed) {
    std::vector<Item>& items = placed.items;
    const std::vector<std::size_t>& bucketStart = placed.bucketStart;
    std::vector<std::size_t> firstBucket(parts.count + 1, Buckets);
    for (std::size_t part = 0, b = 0; part < parts.count; ++part) {
        firstBucket[part] = b;
        while (b < Buckets && bucketStart[b] < items.size() * (part + 1) / parts.count) ++b;
    }
    std::vector<std::uint32_t> ranks(keys.Count(), 0);
    std::vector<std::uint32_t> rankCount(parts.count);
    RunParts(parts.count, [&](std::size_t part) {
        TieRanker<KeySet> ties(keys, table, collator);
        BucketSorter sorter;
        std::uint32_t next = 0;
        for (std::size_t b = firstBucket[part]; b < firstBucket[part + 1]; ++b) {
            const auto begin = items.begin() + static_cast<std::ptrdiff_t>(bucketStart[b]);
            const auto end = items.begin() + static_cast<std::ptrdiff_t>(bucketStart[b + 1]);
            sorter.Sort({begin, end});
            for (auto run = begin; run != end;) {
                auto runEnd = run + 1;
                while (runEnd != end && runEnd->code == run->code) ++runEnd;
                if (runEnd - run == 1) {
                    run->code = next++;
                } else {
                    next += ties.Rank({run, runEnd}, next);
                }
                run = runEnd;
            }
        }
        rankCount[part] = next;
    });
    RunParts(parts.count, [&](std::size_t part) {
        // Rank 0 is the empty key's.
        std::uint32_t base = 1;
        for (std::size_t p = 0; p < part; ++p) base += rankCount[p];
        for (std::size_t k = bucketStart[firstBucket[part]]; k < bucketStart[firstBucket[part + 1]];
             ++k) {
            ranks[items[k].key] = base + static_cast<std::uint32_t>(items[k].code);
        }
    });
    return ranks;
}

// A key of each rank from 1 on, in the order of the ranks: the first that holds it. Keys of
// one rank are one text to the collator, so any of them stands for the rank. Made only once the
// items are gone, so that a table of many lines never holds both.
std::vector<std::uint32_t> KeyOfEachRank(const std::vector<std::uint32_t>& ranks) {
    std::vector<std::uint32_t> key(*std::max_element(ranks.begin(), ranks.end()));
    for (std::size_t i = ranks.size(); i-- > 0;) {
        if (ranks[i] != 0) key[ranks[i] - 1] = static_cast<std::uint32_t>(i);
    }
    return key;
}

// Places the keys that only the collator can weigh among the ranks of the others.
template <typename KeySet>
void RankLeftToCollator(const BucketCounts& counts, const KeySet& keys, const KeyCollator& collator,
                        std::vector<std::uint32_t>& ranks) {
    std::vector<std::uint32_t> leftToCollator;
    for (const auto& some : counts.collatorKeys)
        leftToCollator.insert(leftToCollator.end(), some.begin(), some.end());
    if (leftToCollator.empty()) return;
    RankCollatorKeys(leftToCollator, KeyOfEachRank(ranks), keys, collator, ranks);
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

    const BucketCounts counts = CountBuckets(keys, table, parts);
    std::vector<std::uint32_t> ranks =
        RankBuckets(keys, table, collator, parts, PlaceItems(keys, table, parts, counts));
    RankLeftToCollator(counts, keys, collator, ranks);
    return ranks;
}

}  // namespace

std::vector<std::uint32_t> RankKeys(std::span<const std::u16string_view> keys,
                                    std::size_t threads) {
    return RankKeySet(HeldKeys(keys), threads);
}

std::vector<std::uint32_t> RankKeys(const HeldShiftedKeys& keys, std::size_t threads) {
    return RankKeySet(ShiftedKeySet(keys), threads);
}

std::vector<std::uint32_t> RankKeys(const EncodedKeys& keys, std::size_t threads) {
    return RankKeySet(BytesOfKeys(keys), threads);
}

}  // namespace tavisk
