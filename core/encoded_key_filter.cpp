// SPDX-License-Identifier: MIT
#include "core/encoded_key_filter.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/byte_masks.h"
#include "core/cell_width.h"
#include "core/euc_jp.h"
#include "core/kept_bytes.h"
#include "core/utf16.h"
#include "core/utf8.h"
#include "core/worker_threads.h"

namespace tavisk {
namespace {

constexpr std::size_t NotFound = std::string_view::npos;

// The breaks of the document: its break's bytes at a whole unit of its text.
class Breaks {
public:
    Breaks(std::string_view document, std::string_view lineBreak, std::size_t unit,
           std::size_t origin)
        : bytes_(document),
          break_(lineBreak),
          unit_(unit),
          origin_(origin),
          newlineAt_(lineBreak.find('\n')) {}

    std::size_t Size() const { return break_.size(); }

    bool At(std::size_t p) const {
        return p >= origin_ && (p - origin_) % unit_ == 0 && p + break_.size() <= bytes_.size() &&
               std::memcmp(bytes_.data() + p, break_.data(), break_.size()) == 0;
    }

    // Where the first break at `from` or later begins; NotFound when none does. Every break
    // holds one LF byte, which is looked for many bytes at once.
    std::size_t Next(std::size_t from) const {
        for (std::size_t at = from + newlineAt_; at < bytes_.size();) {
            const void* found = std::memchr(bytes_.data() + at, '\n', bytes_.size() - at);
            if (found == nullptr) break;
            const auto lf =
                static_cast<std::size_t>(static_cast<const char*>(found) - bytes_.data());
            if (At(lf - newlineAt_)) return lf - newlineAt_;
            at = lf + 1;
        }
        return NotFound;
    }

    // Where the line that holds `at` begins: after the last break that ends at `at` or
    // before, looking back no further than `floor`, where a line begins.
    std::size_t LineStart(std::size_t at, std::size_t floor) const {
        const std::size_t lowest = floor + newlineAt_;
        // The LF byte of a break that ends at `at` or before stands before `highest`.
        std::size_t highest = at + newlineAt_ + 1 - std::min(at + newlineAt_ + 1, break_.size());
        while (highest > lowest) {
            const void* found = memrchr(bytes_.data() + lowest, '\n', highest - lowest);
            if (found == nullptr) break;
            const auto lf =
                static_cast<std::size_t>(static_cast<const char*>(found) - bytes_.data());
            if (At(lf - newlineAt_)) return lf - newlineAt_ + break_.size();
            highest = lf;
        }
        return floor;
    }

private:
    std::string_view bytes_;
    std::string_view break_;
    std::size_t unit_;
    std::size_t origin_;
    std::size_t newlineAt_;  // the place of the LF byte in the break
};

// The places in bytes from..to-1 where `pattern` stands whole, at a whole unit from `origin`,
// in order. Its last one or two bytes are looked for 64 bytes at a time: the first byte of a
// UTF-8 or EUC-JP character is shared by many characters, its last bytes tell it.
class PatternPlaces {
public:
    PatternPlaces(std::string_view document, std::size_t from, std::size_t to,
                  std::string_view pattern, std::size_t unit, std::size_t origin)
        : bytes_(reinterpret_cast<const unsigned char*>(document.data())),
          pattern_(pattern),
          unit_(unit),
          origin_(origin),
          masks_(ChosenByteMasks()),
          anchor_(pattern.substr(pattern.size() - std::min<std::size_t>(pattern.size(), 2))),
          anchorAt_(pattern.size() - anchor_.size()),
          searchFrom_(from + anchorAt_),
          searchEnd_(to) {}

    // The next place at `from` or later; NotFound once there is none.
    std::size_t Next(std::size_t from) {
        for (;;) {
            while (next_ == count_) {
                if (!FindMore()) return NotFound;
            }
            const std::size_t at = places_[next_++] - anchorAt_;
            if (at < from || (at - origin_) % unit_ != 0) continue;
            if (std::memcmp(bytes_ + at, pattern_.data(), anchorAt_) == 0) return at;
        }
    }

private:
    bool FindMore() {
        next_ = count_ = 0;
        if (searchFrom_ >= searchEnd_) return false;
        const ByteMasks::PlacesFound found = masks_.PlacesOf(
            bytes_, searchEnd_, searchFrom_, anchor_, 0, places_.data(), places_.size());
        searchFrom_ = found.stop;
        count_ = static_cast<std::size_t>(found.written - places_.data());
        return true;
    }

    const unsigned char* bytes_;
    std::string_view pattern_;
    std::size_t unit_;
    std::size_t origin_;
    const ByteMasks& masks_;
    std::string_view anchor_;
    std::size_t anchorAt_;  // where the anchor stands in the pattern
    std::size_t searchFrom_;
    std::size_t searchEnd_;
    std::array<std::size_t, 256> places_{};
    std::size_t count_ = 0;
    std::size_t next_ = 0;
};

// What every part of the work reads.
struct FilterWork {
    std::string_view document;
    EncodedFilter filter;
    std::size_t unit;  // of the text: 2 in UTF-16, else 1
    bool emptyKeyKept;
};

// The filter on the lines from..to-1 (both line starts, or the end of the document).
class PartFilter {
public:
    PartFilter(const FilterWork& work, std::size_t from, std::size_t to, KeptBytes& kept)
        : work_(work),
          filter_(work.filter),
          bytes_(work.document),
          breaks_(work.document, work.filter.lineBreak, work.unit, work.filter.textStart),
          from_(from),
          to_(to),
          kept_(kept),
          run_(from),
          lastLineKept_(!work.filter.keepMatching) {}

    void Run() {
        PatternPlaces places(bytes_, from_, to_, filter_.required, work_.unit, filter_.textStart);
        std::size_t lineStart = NotFound;  // of the line that the last place stood in
        std::size_t lineEnd = 0;
        for (std::size_t at = places.Next(run_); at != NotFound; at = places.Next(run_)) {
            if (lineStart == NotFound || at >= lineEnd + breaks_.Size()) {
                lineStart = breaks_.LineStart(
                    at, std::max(run_, lineStart == NotFound ? run_ : lineEnd + breaks_.Size()));
                const std::size_t end =
                    breaks_.Next(std::max(lineStart, at + 1 - std::min(at + 1, breaks_.Size())));
                lineEnd = end == NotFound ? bytes_.size() : end;
            }
            // Bytes that run into the break are no key's.
            if (at + filter_.required.size() > lineEnd) continue;
            Decide(lineStart, lineEnd, at);
            lineStart = NotFound;
        }
        // The lines after the last decided one hold no match.
        if (!filter_.keepMatching) kept_.Append(bytes_.substr(run_, to_ - run_));
    }

    // Whether the last line of the document was kept, when this part holds it.
    bool LastLineKept() const { return lastLineKept_; }

private:
    // Keeps the lines from run_ up to the line start..end that delete keeps, and that line
    // when its key says so.
    void Decide(std::size_t start, std::size_t end, std::size_t hit) {
        if (!filter_.keepMatching) kept_.Append(bytes_.substr(run_, start - run_));
        const bool lastOfDocument = end == bytes_.size();
        const std::size_t next = lastOfDocument ? end : end + breaks_.Size();
        const bool keep = KeepsLine(bytes_.substr(start, end - start), hit - start, lastOfDocument);
        if (keep) kept_.Append(bytes_.substr(start, next - start));
        if (lastOfDocument) lastLineKept_ = keep;
        run_ = next;
    }

    // Whether the filter keeps `line`, where the required bytes stand at `hit`.
    bool KeepsLine(std::string_view line, std::size_t hit, bool lastOfDocument) {
        // No character takes more cells than bytes: a line of no more bytes than the column
        // skips has an empty key.
        const auto skipped = static_cast<std::size_t>(filter_.column - 1);
        if (line.size() <= skipped) return work_.emptyKeyKept;
        // What is left over at the end of a UTF-16 file reads otherwise than its units.
        const bool utf16 = IsUtf16(filter_.encoding);
        if (utf16 && lastOfDocument) return KeepsDecodedKey(line, true);
        const std::string_view key = KeyBytes(line);
        if (key.empty()) return work_.emptyKeyKept;
        const auto keyStart = static_cast<std::size_t>(key.data() - line.data());
        if (!MatchesOnBytes(key, hit >= keyStart ? hit - keyStart : 0))
            return !filter_.keepMatching;
        // Only a contains match is told by the bytes alone: the others, rare, are confirmed.
        if (filter_.matchMode == MatchMode::Contains) return filter_.keepMatching;
        return KeepsDecodedKey(line, lastOfDocument);
    }

    // The bytes of the line's key, which decoded on their own are the key.
    std::string_view KeyBytes(std::string_view line) const {
        switch (filter_.encoding) {
            case TextEncoding::EucJp:
                return EucJpKeyBytesOf(line, filter_.column);
            case TextEncoding::Utf16Le:
            case TextEncoding::Utf16Be:
                return Utf16KeyBytesOf(line, filter_.encoding == TextEncoding::Utf16Be,
                                       filter_.column);
            default:
                return Utf8KeyBytesOf(line, filter_.column);
        }
    }

    // Whether the key decoded from these bytes (not empty) matches, where a key that holds the
    // search text holds the required bytes at a character's start: the search for them begins
    // at `from`, before which they stand nowhere.
    bool MatchesOnBytes(std::string_view key, std::size_t from) const {
        const std::string_view required = filter_.required;
        switch (filter_.matchMode) {
            case MatchMode::Contains:
                for (std::size_t at = key.find(required, from); at != NotFound;
                     at = key.find(required, at + 1)) {
                    if (BeginsCharacter(key, at)) return true;
                }
                return false;
            case MatchMode::Prefix:
                return key.starts_with(required);
            case MatchMode::Suffix:
                return key.ends_with(required) &&
                       BeginsCharacter(key, key.size() - required.size());
            case MatchMode::Exact:
                return key == required;
            default:
                return false;
        }
    }

    // Whether a character of the key begins at `at`, where a character's bytes stand: in UTF-8
    // a character begins at each byte that continues none, in UTF-16 at each whole unit.
    bool BeginsCharacter(std::string_view key, std::size_t at) const {
        switch (filter_.encoding) {
            case TextEncoding::EucJp:
                return EucJpCharacterBeginsAt(key, at);
            case TextEncoding::Utf16Le:
            case TextEncoding::Utf16Be:
                return at % 2 == 0;
            default:
                return true;
        }
    }

    // The line decoded, its key cut from the text, and matched.
    bool KeepsDecodedKey(std::string_view line, bool lastOfDocument) {
        units_.resize(std::max(units_.size(), line.size() + 1));
        char16_t* const out = units_.data();
        const char16_t* key = out;
        const char16_t* end = out;
        if (filter_.encoding == TextEncoding::Utf8) {
            end = DecodeUtf8Into(Utf8KeyBytesOf(line, filter_.column), out);
        } else {
            end = filter_.encoding == TextEncoding::EucJp
                      ? DecodeEucJpInto(line, out)
                      : DecodeUtf16Into(line, filter_.encoding == TextEncoding::Utf16Be,
                                        lastOfDocument, out);
            key = KeyStartInCells(out, end, std::int64_t{filter_.column} - 1);
            if (key == nullptr) key = end;
        }
        return FilterKeepsKey({key, static_cast<std::size_t>(end - key)}, filter_.searchText,
                              filter_.matchMode, filter_.keepMatching);
    }

    const FilterWork& work_;
    const EncodedFilter& filter_;
    std::string_view bytes_;
    Breaks breaks_;
    std::size_t from_;
    std::size_t to_;
    KeptBytes& kept_;
    std::size_t run_;  // where the first line not yet kept or dropped begins
    bool lastLineKept_;
    std::vector<char16_t> units_;
};

// The places where the parts begin, each at a line start, and the document's end.
std::vector<std::size_t> PartBounds(std::string_view document, const Breaks& breaks,
                                    std::size_t textStart, std::size_t parts) {
    std::vector<std::size_t> bounds = {textStart};
    const std::size_t text = document.size() - textStart;
    for (std::size_t part = 1; part < parts; ++part) {
        const std::size_t aim = std::max(textStart + text / parts * part, bounds.back());
        const std::size_t at = breaks.Next(aim);
        if (at == NotFound) break;
        if (at + breaks.Size() > bounds.back()) bounds.push_back(at + breaks.Size());
    }
    if (bounds.back() < document.size() || bounds.size() == 1) bounds.push_back(document.size());
    return bounds;
}

}  // namespace

void WriteFilteredEncoded(std::string_view document, const EncodedFilter& filter,
                          std::size_t bytesPerPart,
                          const std::function<void(std::string_view)>& write) {
    const std::size_t unit = IsUtf16(filter.encoding) ? 2 : 1;
    const FilterWork work{
        document, filter, unit,
        FilterKeepsKey({}, filter.searchText, filter.matchMode, filter.keepMatching)};
    if (filter.textStart > 0) write(document.substr(0, filter.textStart));
    const Breaks breaks(document, filter.lineBreak, unit, filter.textStart);
    const std::vector<std::size_t> bounds =
        PartBounds(document, breaks, filter.textStart,
                   PartsFor(document.size() - filter.textStart, bytesPerPart));
    const std::size_t parts = bounds.size() - 1;
    std::vector<std::unique_ptr<KeptBytes>> kept;
    for (std::size_t part = 0; part < parts; ++part) {
        // The first part holds less than two pieces, as it hands them on; the others hold
        // where their runs stand, and copy nothing.
        kept.push_back(std::make_unique<KeptBytes>(document, filter.lineBreak.size(),
                                                   part == 0 ? &write : nullptr,
                                                   part == 0 ? 2 * KeptPieceSize : 0));
    }
    bool lastLineKept = false;
    RunParts(parts, [&](std::size_t part) {
        PartFilter partFilter(work, bounds[part], bounds[part + 1], *kept[part]);
        partFilter.Run();
        if (part + 1 == parts) lastLineKept = partFilter.LastLineKept();
    });
    const bool endsWithBreak = document.size() >= filter.textStart + filter.lineBreak.size() &&
                               breaks.At(document.size() - filter.lineBreak.size());
    FinishKeptParts(kept, !endsWithBreak && !lastLineKept, filter.lineBreak.size(), write);
}

}  // namespace tavisk
