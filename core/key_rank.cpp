#include "core/key_rank.h"

#include <algorithm>
#include <numeric>
#include <optional>
#include <string_view>

#include "core/collation_elements.h"
#include "core/collation_table.h"
#include "core/key_collator.h"
#include "core/worker_threads.h"

namespace tavisk {
namespace {

// A non-empty key and its prefix code: the numbers of its first primaries, 16 bits each,
// the first in the highest bits (CollationTable::PrimaryNumber). Codes order as their keys
// do wherever they differ; keys with equal codes are compared in full.
struct Item {
    std::uint64_t code;
    std::uint32_t key;
};

constexpr int NumbersPerCode = 4;
constexpr std::size_t Buckets = 0x10000;  // by the number of the first primary
constexpr std::size_t KeysPerPart = 50000;

class KeyReader {
public:
    KeyReader(const CollationTable& table, const KeyCollator& collator)
        : table_(table), collator_(collator) {}

    std::uint64_t PrefixCode(std::u16string_view key) {
        std::uint64_t code = 0;
        int filled = 0;
        // After a number shared by several primaries the code must stop: what follows
        // would order keys whose shared primaries differ.
        const auto add = [&](std::uint16_t number) {
            code |= std::uint64_t{number} << (16 * (NumbersPerCode - 1 - filled));
            return ++filled < NumbersPerCode && !CollationTable::IsShared(number);
        };
        const bool fromTable = table_.Visit(key, [&](const CollationElement& e, std::uint16_t n) {
            return e.primary == 0 || add(n);
        });
        if (fromTable) return code;
        code = 0;
        filled = 0;
        Collator().Read(key, elements_);
        for (const CollationElement& e : elements_) {
            if (e.primary != 0 && !add(table_.PrimaryNumber(e.primary))) break;
        }
        return code;
    }

    // Appends what a comparison of the key looks at: its non-zero primaries, a zero, its
    // non-zero secondaries.
    void AppendComparisonCode(std::u16string_view key, std::vector<std::uint32_t>& out) {
        elements_.clear();
        const bool fromTable = table_.Visit(key, [&](const CollationElement& e, std::uint16_t) {
            elements_.push_back(e);
            return true;
        });
        if (!fromTable) Collator().Read(key, elements_);
        for (const CollationElement& e : elements_) {
            if (e.primary != 0) out.push_back(e.primary);
        }
        out.push_back(0);
        for (const CollationElement& e : elements_) {
            if (e.secondary != 0) out.push_back(e.secondary);
        }
    }

private:
    CollationElementReader& Collator() {
        if (!reader_) reader_.emplace(collator_);
        return *reader_;
    }

    const CollationTable& table_;
    const KeyCollator& collator_;
    std::optional<CollationElementReader> reader_;
    std::vector<CollationElement> elements_;
};

// Gives the keys of `items` (whose prefix codes are equal) their ranks from `next` on, in key
// order; returns the number of ranks used.
std::uint32_t RankTies(std::span<Item> items, std::span<const std::u16string_view> keys,
                       KeyReader& reader, std::uint32_t next, std::vector<std::uint32_t>& ranks) {
    const std::u16string_view first = keys[items.front().key];
    if (std::all_of(items.begin(), items.end(), [&](const Item& i) { return keys[i.key] == first; })) {
        for (const Item& i : items) ranks[i.key] = next;
        return 1;
    }
    // Equal texts side by side, then one comparison code for each different text.
    std::sort(items.begin(), items.end(), [&](const Item& a, const Item& b) {
        return std::u16string_view(keys[a.key]) < std::u16string_view(keys[b.key]);
    });
    struct Text {
        std::size_t begin, end;            // its copies in items
        std::size_t codeBegin, codeEnd;    // its code in codes
    };
    std::vector<Text> texts;
    std::vector<std::uint32_t> codes;
    for (std::size_t b = 0, e; b < items.size(); b = e) {
        for (e = b + 1; e < items.size() && keys[items[e].key] == keys[items[b].key];) ++e;
        const std::size_t codeBegin = codes.size();
        reader.AppendComparisonCode(keys[items[b].key], codes);
        texts.push_back({b, e, codeBegin, codes.size()});
    }
    const auto codeOf = [&](const Text& t) {
        return std::span<const std::uint32_t>(codes).subspan(t.codeBegin, t.codeEnd - t.codeBegin);
    };
    const auto before = [&](const Text& a, const Text& b) {
        const auto ca = codeOf(a);
        const auto cb = codeOf(b);
        return std::lexicographical_compare(ca.begin(), ca.end(), cb.begin(), cb.end());
    };
    std::sort(texts.begin(), texts.end(), before);
    std::uint32_t rank = next;
    for (std::size_t t = 0; t < texts.size(); ++t) {
        if (t > 0 && before(texts[t - 1], texts[t])) ++rank;
        for (std::size_t k = texts[t].begin; k < texts[t].end; ++k) ranks[items[k].key] = rank;
    }
    return rank - next + 1;
}

// Ranks by the collator's sort keys alone, for when the table cannot be trusted.
std::vector<std::uint32_t> RankBySortKeys(std::span<const std::u16string_view> keys,
                                          const KeyCollator& collator) {
    std::string arena;
    std::vector<std::size_t> start(keys.size() + 1, 0);
    for (std::size_t i = 0; i < keys.size(); ++i) {
        if (!keys[i].empty()) collator.AppendSortKey(keys[i], arena);
        start[i + 1] = arena.size();
    }
    const auto sortKey = [&](std::uint32_t i) {
        // The empty key sorts before the sort key of every other key, even of one that the
        // collator ignores entirely.
        return keys[i].empty() ? std::string_view()
                               : std::string_view(arena).substr(start[i], start[i + 1] - start[i]);
    };
    std::vector<std::uint32_t> order(keys.size());
    std::iota(order.begin(), order.end(), 0u);
    std::sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
        return keys[a].empty() != keys[b].empty() ? keys[a].empty() : sortKey(a) < sortKey(b);
    });
    std::vector<std::uint32_t> ranks(keys.size());
    std::uint32_t rank = 0;
    for (std::size_t k = 0; k < order.size(); ++k) {
        if (k > 0 && (keys[order[k]].empty() != keys[order[k - 1]].empty() ||
                      sortKey(order[k]) != sortKey(order[k - 1]))) {
            ++rank;
        }
        ranks[order[k]] = rank;
    }
    return ranks;
}

}  // namespace

std::vector<std::uint32_t> RankKeys(std::span<const std::u16string_view> keys) {
    const CollationTable& table = KeyCollationTable();
    const KeyCollator collator;
    if (!table.Trusted()) return RankBySortKeys(keys, collator);

    const std::size_t n = keys.size();
    const std::size_t parts = PartsFor(n, KeysPerPart);
    const auto partBegin = [&](std::size_t part) { return n * part / parts; };

    // Prefix codes, and how many non-empty keys of each part fall in each bucket.
    std::vector<std::uint64_t> codes(n);
    std::vector<std::vector<std::uint32_t>> counts(parts);
    RunParts(parts, [&](std::size_t part) {
        KeyReader reader(table, collator);
        std::vector<std::uint32_t>& count = counts[part];
        count.assign(Buckets, 0);
        for (std::size_t i = partBegin(part); i < partBegin(part + 1); ++i) {
            if (keys[i].empty()) continue;
            codes[i] = reader.PrefixCode(keys[i]);
            ++count[codes[i] >> 48];
        }
    });

    // The items bucket by bucket; within a bucket part by part.
    std::vector<std::size_t> bucketStart(Buckets + 1, 0);
    std::vector<std::vector<std::size_t>> cursor(parts, std::vector<std::size_t>(Buckets));
    for (std::size_t b = 0, at = 0; b < Buckets; ++b) {
        bucketStart[b] = at;
        for (std::size_t part = 0; part < parts; ++part) {
            cursor[part][b] = at;
            at += counts[part][b];
        }
        bucketStart[b + 1] = at;
    }
    std::vector<Item> items(bucketStart[Buckets]);
    RunParts(parts, [&](std::size_t part) {
        std::vector<std::size_t>& next = cursor[part];
        for (std::size_t i = partBegin(part); i < partBegin(part + 1); ++i) {
            if (!keys[i].empty()) items[next[codes[i] >> 48]++] = {codes[i], std::uint32_t(i)};
        }
    });

    // Each part ranks a run of whole buckets from 0; the runs then move up past each other.
    std::vector<std::size_t> firstBucket(parts + 1, Buckets);
    for (std::size_t part = 0, b = 0; part < parts; ++part) {
        firstBucket[part] = b;
        while (b < Buckets && bucketStart[b] < items.size() * (part + 1) / parts) ++b;
    }
    std::vector<std::uint32_t> ranks(n, 0);
    std::vector<std::uint32_t> used(parts, 0);
    RunParts(parts, [&](std::size_t part) {
        KeyReader reader(table, collator);
        std::uint32_t next = 0;
        for (std::size_t b = firstBucket[part]; b < firstBucket[part + 1]; ++b) {
            const auto begin = items.begin() + static_cast<std::ptrdiff_t>(bucketStart[b]);
            const auto end = items.begin() + static_cast<std::ptrdiff_t>(bucketStart[b + 1]);
            std::sort(begin, end, [](const Item& x, const Item& y) { return x.code < y.code; });
            for (auto run = begin; run != end;) {
                auto runEnd = run + 1;
                while (runEnd != end && runEnd->code == run->code) ++runEnd;
                if (runEnd - run == 1) {
                    ranks[run->key] = next++;
                } else {
                    next += RankTies({run, runEnd}, keys, reader, next, ranks);
                }
                run = runEnd;
            }
        }
        used[part] = next;
    });
    RunParts(parts, [&](std::size_t part) {
        // Rank 0 is the empty key's.
        const std::uint32_t base = 1 + std::accumulate(used.begin(), used.begin() + part, 0u);
        for (std::size_t k = bucketStart[firstBucket[part]];
             k < bucketStart[firstBucket[part + 1]]; ++k) {
            ranks[items[k].key] += base;
        }
    });
    return ranks;
}

}  // namespace tavisk
