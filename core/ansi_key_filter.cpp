// SPDX-License-Identifier: MIT
#include "core/ansi_key_filter.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/byte_events.h"
#include "core/code_page_932.h"
#include "core/document_lines.h"
#include "core/kept_bytes.h"
#include "core/key_filter.h"
#include "core/other_form_pairs.h"
#include "core/search_bytes.h"
#include "core/worker_threads.h"

namespace tavisk {
namespace {

constexpr std::size_t CodecSlack = 72;  // the codec reads 64 bytes and the one after them

std::uint64_t LowBits(std::size_t count) {
    return count >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << count) - 1;
}

// What every part of the work reads.
struct FilterWork {
    const CodePage932& table;
    const OtherFormPairs& otherForms;
    std::string_view document;
    AnsiFilter filter;
    SearchBytes search;
    // Every line is decided by its own key: the search text is empty (a key matches by its
    // length) or the mode is none of the four (every line is kept).
    bool everyLine;
    // The duplicate codes in their other form whose lines are decided on their decoded keys,
    // or none. A delete decides every such line so. An extract keeps only lines whose keys
    // hold the search text, which the search finds by its bytes: a line is read in step with
    // its key when the key is the whole line, and a duplicate code in its preferred form reads
    // as the same character. A key cut from its line can be read out of step with it, and
    // there the bytes of a code in its preferred form can make those of the search text with
    // the bytes beside them: the codes whose forms can.
    const OtherFormPairs* watched;
};

struct LineSpan {
    std::size_t start;
    std::size_t end;  // where its break begins, or the end of the document
};

// The filter on the lines from..to-1 (both line starts, or the end of the document).
class PartFilter {
public:
    PartFilter(const FilterWork& work, std::size_t from, std::size_t to, KeptBytes& kept)
        : work_(work),
          bytes_(reinterpret_cast<const unsigned char*>(work.document.data())),
          size_(work.document.size()),
          breakSize_(work.filter.lineBreak.size()),
          skipped_(static_cast<std::size_t>(work.filter.column) - 1),
          separator_(work.filter.keys != nullptr && work.filter.keys->ByFields()
                         ? work.filter.keys->Separator()
                         : std::string_view()),
          keyEndKnown_(work.filter.keys == nullptr || work.filter.keys->ByFields() ||
                       work.filter.keys->RunsToLineEnd()),
          from_(from),
          to_(to),
          kept_(kept),
          run_(from),
          cursor_(from),
          resume_(from),
          lastLineKept_(!work.filter.keepMatching) {}

    void Run() {
        if (work_.everyLine) {
            while (run_ < to_) Decide(LineFrom(run_));
        } else {
            Scan();
        }
        // The lines after the last decided one hold no match.
        if (!work_.filter.keepMatching) kept_.Append(work_.document.substr(run_, to_ - run_));
    }

    // Whether the last line of the document was kept, when this part holds it.
    bool LastLineKept() const { return lastLineKept_; }

private:
    void Scan() {
        const ByteEvents events(work_.search.patterns, work_.watched, work_.table);
        for (std::size_t i = from_; i < to_;) {
            std::uint64_t found = 0;
            if (i + 64 + events.Reach() <= size_) {
                // The runs of 64 places without events are passed over in one call.
                const std::size_t blocks =
                    std::min((to_ - i + 63) / 64, (size_ - events.Reach() - i) / 64);
                const ByteEvents::Next next = events.FirstWithEvents(bytes_ + i, blocks);
                i += 64 * next.block;
                if (next.block == blocks) continue;
                const ByteEvents::Found& in64 = next.found;
                const std::size_t places = std::min<std::size_t>(64, to_ - i);
                found = (in64.otherForms | in64.patterns) & LowBits(places);
                // Most lead bytes of duplicate codes are trail bytes of other characters.
                const std::uint64_t leadsAlone = in64.otherForms & ~in64.patterns & found;
                if (leadsAlone != 0) {
                    found &=
                        ~InsidePairs(bytes_ + i, leadsAlone, events.InLeadRanges64(bytes_ + i));
                }
            } else {
                const std::size_t places = std::min<std::size_t>(64, to_ - i);
                for (std::size_t k = 0; k < places; ++k)
                    found |= std::uint64_t{events.At(bytes_ + i + k, size_ - i - k)} << k;
            }
            for (; found != 0; found &= found - 1) {
                const std::size_t at = i + static_cast<std::size_t>(std::countr_zero(found));
                if (at >= resume_) resume_ = OnEvent(at);
            }
            i = std::max(i + 64, resume_);
        }
    }

    // Of the `candidates` among the 64 bytes from p on, those that surely end a pair: read from
    // the byte after the last one before them that begins no pair (which ends a character), the
    // bytes up to them come in pairs that are characters, and they are the second byte of one.
    // A byte in the lead ranges that is no lead byte begins no character with any byte, so
    // counting it among the lead bytes finds a pair that is no character, never a wrong one.
    // Where the lead bytes before a candidate reach back to p, it is not among them.
    std::uint64_t InsidePairs(const unsigned char* p, std::uint64_t candidates,
                              std::uint64_t inRanges) const {
        const CodePage932& table = work_.table;
        std::uint64_t inside = 0;
        for (; candidates != 0; candidates &= candidates - 1) {
            const int k = std::countr_zero(candidates);
            const std::uint64_t ends = ~inRanges & LowBits(static_cast<std::size_t>(k));
            if (ends == 0) continue;
            const int start = 64 - std::countl_zero(ends);
            if ((k - start) % 2 == 0) continue;
            bool pairs = true;
            for (int j = start; j < k && pairs; j += 2) {
                pairs = table.units[table.leadRow[p[j]] + p[j + 1]] != 0;
            }
            if (pairs) inside |= std::uint64_t{1} << k;
        }
        return inside;
    }

    // Decides the line at an event that calls for it; returns where the scan goes on.
    std::size_t OnEvent(std::size_t at) {
        if (work_.watched != nullptr && work_.watched->IsLead(bytes_[at]) && at + 1 < size_ &&
            work_.watched->At(bytes_ + at) && CharacterStartsAt(at)) {
            return Decide(LineAt(at));
        }
        for (const std::string& pattern : work_.search.patterns) {
            if (bytes_[at] == static_cast<unsigned char>(pattern[0]) &&
                pattern.size() <= size_ - at && RestMatches(at, pattern) &&
                HitMayMatch(at, pattern.size())) {
                return Decide(LineAt(at), at);
            }
        }
        return at + 1;
    }

    // Whether `pattern`, whose first byte stands at `at` and which ends before the document
    // does, stands there: a short one without a call to memcmp.
    bool RestMatches(std::size_t at, const std::string& pattern) const {
        const std::size_t size = pattern.size();
        if (bytes_[at + size - 1] != static_cast<unsigned char>(pattern.back())) return false;
        return size <= 2 || std::memcmp(bytes_ + at + 1, pattern.data() + 1, size - 2) == 0;
    }

    // Whether a character of the document (and so of its line) begins at `at`. Characters are
    // read from cursor_, a place where one begins, or from the byte after the last one before
    // `at` that begins no pair, whichever is nearer: a character ends with that byte.
    bool CharacterStartsAt(std::size_t at) {
        std::size_t start = at;
        while (start > cursor_ && work_.table.leadLength[bytes_[start - 1]] == 2) --start;
        std::size_t i = start;
        while (i < at) i += DecodedBytes(work_.table.decoded[bytes_[i] << 8 | bytes_[i + 1]]);
        cursor_ = i;
        return i == at;
    }

    // Where the key of the line stands in the document; it begins past the line's end when
    // the line is too short for it.
    LineSpan KeyIn(LineSpan line) const {
        if (work_.filter.keys == nullptr) return {line.start + std::min(skipped_, size_), line.end};
        const std::string_view key =
            work_.filter.keys->KeyOf(work_.document.substr(line.start, line.end - line.start));
        const auto start = static_cast<std::size_t>(key.data() - work_.document.data());
        return {start, start + key.size()};
    }

    // Whether the search text may stand in the key with its piece found at `at`.
    bool HitMayMatch(std::size_t at, std::size_t length) {
        if (!MayBeKeyEdge(at, length)) return false;
        const LineSpan key = KeyIn(LineAt(at));
        if (at < key.start || at + length > key.end) return false;
        return PieceMayStandAt(work_.search, work_.filter.matchMode, at - key.start,
                               key.end - at - length);
    }

    // Whether, for a mode that ties the search text to the start or the end of the key, a key
    // can begin or end where the piece found at `at` puts it: a look at the bytes beside those
    // places, before the line is looked for. A key by columns begins its columns into a line
    // and ends with it (or where its last column does, which is not looked at); a field
    // begins a line or follows a separator, and ends one or comes before a separator.
    bool MayBeKeyEdge(std::size_t at, std::size_t length) const {
        constexpr std::size_t MostPlaces = 16;
        const SearchBytes& search = work_.search;
        const MatchMode mode = work_.filter.matchMode;
        if ((mode == MatchMode::Prefix || mode == MatchMode::Exact) &&
            search.beforeMax - search.beforeMin < MostPlaces) {
            if (at < skipped_ + search.beforeMin) return false;
            const std::size_t latest = at - skipped_ - search.beforeMin;
            const std::size_t earliest = at - std::min(at, skipped_ + search.beforeMax);
            bool any = false;
            for (std::size_t start = earliest; start <= latest && !any; ++start) {
                any = start == 0 || (start >= breakSize_ && BreakAt(start - breakSize_)) ||
                      (start >= separator_.size() && SeparatorAt(start - separator_.size()));
            }
            if (!any) return false;
        }
        if ((mode == MatchMode::Suffix || mode == MatchMode::Exact) && keyEndKnown_ &&
            search.afterMax - search.afterMin < MostPlaces) {
            const std::size_t earliest = at + length + search.afterMin;
            const std::size_t latest = std::min(size_, at + length + search.afterMax);
            bool any = false;
            for (std::size_t end = earliest; end <= latest && !any; ++end) {
                any = end == size_ || BreakAt(end) || SeparatorAt(end);
            }
            if (!any) return false;
        }
        return true;
    }

    // Whether the fields' separator stands at `at`, by its bytes alone (none: by columns).
    bool SeparatorAt(std::size_t at) const {
        return !separator_.empty() && at + separator_.size() <= size_ &&
               std::memcmp(bytes_ + at, separator_.data(), separator_.size()) == 0;
    }

    // The line that holds the byte at `at`, or whose break holds it. The lines from run_ on
    // are not decided yet; run_ is where one begins.
    LineSpan LineAt(std::size_t at) {
        if (!(lineKnown_ && at >= line_.start && at < line_.end + breakSize_)) {
            std::size_t floor = run_;
            if (lineKnown_ && line_.end + breakSize_ <= at) {
                floor = std::max(floor, line_.end + breakSize_);
            }
            const std::size_t start = StartOfLineAt(at, floor);
            line_ = LineFrom(start, std::max(start, at + 1 - std::min(at + 1, breakSize_)));
            lineKnown_ = true;
        }
        return line_;
    }

    // Whether a break begins at `at`: compared byte by byte, as a break is a byte or two.
    bool BreakAt(std::size_t at) const {
        if (at + breakSize_ > size_) return false;
        for (std::size_t k = 0; k < breakSize_; ++k) {
            if (bytes_[at + k] != static_cast<unsigned char>(work_.filter.lineBreak[k])) {
                return false;
            }
        }
        return true;
    }

    // Where the line that holds `at` begins: after the last break that ends at `at` or before,
    // looking back no further than `floor`, where a line begins.
    std::size_t StartOfLineAt(std::size_t at, std::size_t floor) const {
        const auto last = static_cast<unsigned char>(work_.filter.lineBreak.back());
        // The break's last byte is looked for backwards many bytes at once.
        const std::size_t lowest = floor + breakSize_ - 1;
        for (std::size_t end = at; end > lowest;) {
            const void* found = memrchr(bytes_ + lowest, last, end - lowest);
            if (found == nullptr) break;
            end = static_cast<std::size_t>(static_cast<const unsigned char*>(found) - bytes_);
            if (BreakAt(end + 1 - breakSize_)) return end + 1;
        }
        return floor;
    }

    // The line that begins at `start`, whose break lies at `searchFrom` or later. The break's
    // last byte is looked for many bytes at once.
    LineSpan LineFrom(std::size_t start, std::size_t searchFrom) const {
        const auto last = static_cast<unsigned char>(work_.filter.lineBreak.back());
        for (std::size_t from = searchFrom + breakSize_ - 1; from < size_;) {
            const void* found = std::memchr(bytes_ + from, last, size_ - from);
            if (found == nullptr) break;
            const auto lastAt =
                static_cast<std::size_t>(static_cast<const unsigned char*>(found) - bytes_);
            if (BreakAt(lastAt + 1 - breakSize_)) return {start, lastAt + 1 - breakSize_};
            from = lastAt + 1;
        }
        return {start, size_};
    }
    LineSpan LineFrom(std::size_t start) const { return LineFrom(start, start); }

    // Whether the filter keeps the line of these bytes in their encoded form (in encoded_).
    // An empty search text is in every key but the empty one, and a mode that is none of the
    // four keeps every line: no key needs decoding for those.
    bool KeepsLine(std::string_view encoded) {
        const AnsiFilter& filter = work_.filter;
        if (!IsKnownMatchMode(filter.matchMode)) return true;
        const std::string_view key = filter.keys != nullptr ? filter.keys->KeyOf(encoded)
                                                            : KeyBytesOf(encoded, filter.column);
        if (filter.searchText.empty() && filter.matchMode != MatchMode::Exact) {
            return key.empty() != filter.keepMatching;
        }
        units_.resize(std::max(units_.size(), key.size()));
        const char16_t* const keyEnd =
            key.empty()
                ? units_.data()
                : DecodeInto(key, encoded_.size() - (key.data() - encoded_.data()), units_.data());
        return FilterKeepsKey(
            std::u16string_view(units_.data(), static_cast<std::size_t>(keyEnd - units_.data())),
            filter.searchText, filter.matchMode, filter.keepMatching);
    }

    // Whether the key of `line` surely holds the search text, which a contains filter found at
    // `at`, without decoding the key: read from its first byte on, the key has a character
    // begin at `at`, where the one pattern's forms are then read as they stand. The bytes that
    // tell so are the same in the line's encoded form, which the key is cut from: no duplicate
    // code in its other form is written anew among them.
    bool SurelyHoldsAt(LineSpan line, std::size_t at) const {
        if (work_.filter.matchMode != MatchMode::Contains || !work_.search.readWhereFound)
            return false;
        const OtherFormPairs& otherForms = work_.otherForms;
        const auto rewritten = [&](std::size_t p) {
            return otherForms.IsLead(bytes_[p]) && p + 1 < size_ && otherForms.At(bytes_ + p);
        };
        const std::size_t patternEnd = at + work_.search.patterns.front().size();
        for (std::size_t p = at; p < patternEnd; ++p) {
            if (rewritten(p)) return false;
        }
        // A byte that begins no pair ends a character, alone or as a trail byte: a character
        // begins after the last such byte before `at`, or at the key's start. The lead bytes
        // from there to `at` are read in pairs when each pair is a character (else the line
        // is decided on its decoded key), and `at` begins one when they are even in number.
        const CodePage932& table = work_.table;
        const std::size_t keyStart = KeyIn(line).start;
        std::size_t from = at;
        while (from > keyStart && table.leadLength[bytes_[from - 1]] == 2) --from;
        if ((at - from) % 2 != 0) return false;
        for (std::size_t p = from; p < at; p += 2) {
            if (table.units[table.leadRow[bytes_[p]] + bytes_[p + 1]] == 0) return false;
        }
        // The line is read in these pairs too, after the byte before them, which ends a
        // character in any reading: a pair among them written anew is still a pair, and only
        // the one that the byte may end could move where the pairs begin. Where they reach back
        // to the key's start, the line may be read out of step with them, and any pair among
        // them, or the one that the column cuts, could.
        if (from > keyStart) return from < line.start + 2 || !rewritten(from - 2);
        for (std::size_t p = keyStart > line.start ? keyStart - 1 : keyStart; p < at; ++p) {
            if (rewritten(p)) return false;
        }
        return true;
    }

    // Keeps the lines from run_ up to `line` that delete keeps, and `line` when its key says
    // so (or, at a contains filter's `hit`, when the bytes there surely tell); returns where
    // the next line begins.
    std::size_t Decide(LineSpan line, std::size_t hit = std::string_view::npos) {
        if (!work_.filter.keepMatching) {
            kept_.Append(work_.document.substr(run_, line.start - run_));
        }
        const bool lastOfDocument = line.end == size_;
        const std::size_t next = std::min(size_, line.end + breakSize_);
        bool keep = false;
        if (hit != std::string_view::npos && SurelyHoldsAt(line, hit)) {
            keep = work_.filter.keepMatching;
            if (keep) {
                // Kept as it was read, with its break.
                const std::size_t length = next - line.start;
                std::memcpy(kept_.Room(length), bytes_ + line.start, length);
            }
        } else {
            const std::size_t length = line.end - line.start;
            // The line in the form that decoding and encoding give it, which its key is cut
            // from.
            encoded_.resize(std::max(encoded_.size(), length + CodecSlack));
            std::memcpy(encoded_.data(), bytes_ + line.start, length);
            encoded_[length] = '\0';  // which completes no pair, as the line's break does not
            WriteInEncodedForm(encoded_.data(), length, encoded_.size());
            const std::string_view encoded(encoded_.data(), length);
            keep = KeepsLine(encoded);
            if (keep) {
                kept_.Append(std::string_view(work_.document).substr(line.start, length));
                if (!lastOfDocument) kept_.Append(work_.filter.lineBreak);
            }
        }
        if (lastOfDocument) lastLineKept_ = keep;
        run_ = next;
        cursor_ = run_;
        return run_;
    }

    const FilterWork& work_;
    const unsigned char* bytes_;
    std::size_t size_;
    std::size_t breakSize_;
    std::size_t skipped_;         // bytes of a line before its key, when cut by columns
    std::string_view separator_;  // of the fields the key is cut by; empty: by columns
    bool keyEndKnown_;            // a key ends its line or field
    std::size_t from_;
    std::size_t to_;
    KeptBytes& kept_;
    std::size_t run_;     // where the first line not yet kept or dropped begins
    std::size_t cursor_;  // where a character begins, at or before the next event
    std::size_t resume_;  // the first place the scan has yet to look at
    bool lastLineKept_;
    bool lineKnown_ = false;
    LineSpan line_{0, 0};  // the line of the last hit
    std::vector<char> encoded_;
    std::vector<char16_t> units_;
};

// Whether the pair lead, trail, written anew in another of its character's forms, can stand
// where one of `patterns` is found, in part or whole: its bytes equal the pattern's where the
// two overlap. Where it stands as it is, the search finds the pattern's bytes as they are.
bool MayStandInPattern(const CodePage932& table, unsigned lead, unsigned trail,
                       const std::vector<std::string>& patterns) {
    const char16_t c = DecodedUnit(table.decoded[lead << 8 | trail]);
    std::vector<std::array<char, 2>> forms = {table.form[c]};
    const auto others = std::equal_range(
        table.otherForms.begin(), table.otherForms.end(), std::pair{c, std::array<char, 2>{}},
        [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto other = others.first; other != others.second; ++other) forms.push_back(other->second);
    for (const std::array<char, 2>& form : forms) {
        if (static_cast<unsigned char>(form[0]) == lead &&
            static_cast<unsigned char>(form[1]) == trail) {
            continue;
        }
        for (const std::string& pattern : patterns) {
            // The pair's first byte at pattern[j], for j from -1 (its second byte begins it).
            const auto size = static_cast<std::ptrdiff_t>(pattern.size());
            for (std::ptrdiff_t j = -1; j < size; ++j) {
                if ((j < 0 || pattern[j] == form[0]) &&
                    (j + 1 >= size || pattern[j + 1] == form[1])) {
                    return true;
                }
            }
        }
    }
    return false;
}

}  // namespace

void WriteFilteredAnsi(std::string_view document, const AnsiFilter& filter,
                       std::size_t bytesPerPart,
                       const std::function<void(std::string_view)>& write) {
    const CodePage932& table = CodePage932Table();
    static const OtherFormPairs otherForms(table);
    const bool knownMode = IsKnownMatchMode(filter.matchMode);
    SearchBytes search = SearchBytesFor(filter.searchText);
    std::optional<OtherFormPairs> inPatterns;
    const OtherFormPairs* watched = &otherForms;
    if (filter.keepMatching && filter.column == 1 && filter.keys == nullptr) {
        watched = nullptr;
    } else if (filter.keepMatching) {
        inPatterns.emplace(table, [&](unsigned lead, unsigned trail) {
            return MayStandInPattern(table, lead, trail, search.patterns);
        });
        watched = &*inPatterns;
    }
    const FilterWork work{
        table,
        otherForms,
        document,
        filter,
        std::move(search),
        !knownMode || (filter.searchText.empty() && filter.matchMode != MatchMode::Exact),
        watched};

    const std::vector<std::size_t> bounds =
        PartsAtLineStarts(document, filter.lineBreak, PartsFor(document.size(), bytesPerPart));
    const std::size_t parts = bounds.size() - 1;
    std::vector<std::unique_ptr<KeptBytes>> kept;
    for (std::size_t part = 0; part < parts; ++part) {
        // The first part holds less than two pieces, as it hands them on. Another copies no
        // more than its own lines: an extract's kept lines, a delete's only those it writes
        // anew (few, so that their room grows as it needs).
        const std::size_t most = part == 0             ? 2 * KeptPieceSize
                                 : filter.keepMatching ? bounds[part + 1] - bounds[part]
                                                       : 0;
        kept.push_back(std::make_unique<KeptBytes>(document, filter.lineBreak.size(),
                                                   part == 0 ? &write : nullptr, most));
    }
    bool lastLineKept = false;
    RunParts(parts, [&](std::size_t part) {
        PartFilter partFilter(work, bounds[part], bounds[part + 1], *kept[part]);
        partFilter.Run();
        if (part + 1 == parts) lastLineKept = partFilter.LastLineKept();
    });
    FinishKeptParts(kept, !document.ends_with(filter.lineBreak) && !lastLineKept,
                    filter.lineBreak.size(), write);
}

}  // namespace tavisk
