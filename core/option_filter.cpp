// SPDX-License-Identifier: MIT
#include "core/option_filter.h"

#include <algorithm>
#include <utility>

#include "core/ansi.h"
#include "core/code_page_932.h"
#include "core/euc_jp.h"
#include "core/fold_producers.h"
#include "core/folded_text.h"
#include "core/search_bytes.h"
#include "core/utf8.h"
#include "core/utf8_character.h"

namespace tavisk {
namespace {

// The bytes of `text` in the encoding when they are the only bytes that decode to it, so that
// every line whose decoded text holds it holds them; empty otherwise.
std::string OnlyFormOf(std::u16string_view text, TextEncoding encoding) {
    const bool escapes = std::any_of(text.begin(), text.end(), [](char16_t c) {
        return c >= 0xDC80 && c <= 0xDCFF;  // a byte that begins no character
    });
    // Only code page 932 and UTF-8 lines are looked through as bytes.
    const bool bytesTell = encoding == TextEncoding::CodePage932 || encoding == TextEncoding::Utf8;
    if (text.empty() || escapes || !bytesTell) return {};
    if (encoding == TextEncoding::Utf8) return EncodeUtf8(text);
    std::size_t inexact = 0;
    std::string bytes = EncodeAnsi(text, &inexact);
    const auto& otherForms = CodePage932Table().otherForms;
    const bool duplicates = std::any_of(text.begin(), text.end(), [&](char16_t c) {
        return std::any_of(otherForms.begin(), otherForms.end(),
                           [c](const auto& form) { return form.first == c; });
    });
    return inexact == 0 && !duplicates ? bytes : std::string();
}

// Whether a character of the code page 932 key begins at `at`. Read from the byte after the
// last one before `at` that begins no pair (which ends a character, alone or as a trail byte),
// or from the key's start.
bool BeginsCharacter(const CodePage932& table, std::string_view key, std::size_t at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(key[i]); };
    std::size_t start = at;
    while (start > 0 && table.leadLength[byte(start - 1)] == 2) --start;
    std::size_t i = start;
    while (i < at) i += DecodedBytes(table.decoded[byte(i) << 8 | byte(i + 1)]);
    return i == at;
}

// Whether nothing before `c` changes its fold, and `c` changes nothing before it: a character
// that folds on its own, or a half-width kana (but the two marks, which join the kana before
// them).
bool StartsFoldApart(char16_t c) { return FoldsOnItsOwn(c) || (c >= u'\uFF61' && c <= u'\uFF9D'); }

// The UTF-16 unit at `at` of the key, which is whole units from its start.
char16_t Utf16UnitAt(std::string_view key, std::size_t at, TextEncoding encoding) {
    const auto first = static_cast<unsigned char>(key[at]);
    const auto second = static_cast<unsigned char>(key[at + 1]);
    return static_cast<char16_t>(encoding == TextEncoding::Utf16Be ? first << 8 | second
                                                                   : second << 8 | first);
}

// The first code unit that the EUC-JP bytes from `at` on read as: every character is one unit,
// and a lead byte that the bytes after it do not complete reads as its escape.
char16_t EucJpUnitAt(std::string_view key, std::size_t at) {
    char16_t units[3];
    DecodeEucJpInto(key.substr(at, 3), units);
    return units[0];
}

// Whether the key ends at `at`, where a character begins, or the character there starts a fold
// apart: the fold of the key before it is then that of the characters before it, whatever
// follows.
bool FoldsApartFrom(const CodePage932& table, std::string_view key, std::size_t at,
                    TextEncoding encoding) {
    if (at == key.size()) return true;
    const auto lead = static_cast<unsigned char>(key[at]);
    switch (encoding) {
        case TextEncoding::Utf8: {
            // A UTF-8 character of the basic plane, read as the key's decoding reads it; no other.
            char32_t c = 0;
            const auto* const p = reinterpret_cast<const unsigned char*>(key.data() + at);
            const int length = Utf8SequenceAt(p, key.size() - at, c);
            return length != 0 && c < 0x10000 && StartsFoldApart(static_cast<char16_t>(c));
        }
        case TextEncoding::EucJp:
            return StartsFoldApart(EucJpUnitAt(key, at));
        case TextEncoding::Utf16Le:
        case TextEncoding::Utf16Be: {
            // A surrogate, paired or not, starts no fold apart.
            if (at + 2 > key.size()) return false;
            const char16_t unit = Utf16UnitAt(key, at, encoding);
            return (unit & 0xF800) != 0xD800 && StartsFoldApart(unit);
        }
        case TextEncoding::CodePage932:
            break;
    }
    const unsigned trail = at + 1 < key.size() ? static_cast<unsigned char>(key[at + 1]) : 0;
    return StartsFoldApart(DecodedUnit(table.decoded[lead << 8 | trail]));
}

// The codec reads 64 bytes and the one after them.
constexpr std::size_t CodecSlack = 72;

// Where the key's last character begins, when that character starts a fold apart: the key's
// fold then ends with its fold. npos for an empty key and for any other last character.
std::size_t LastStartApart(const CodePage932& table, std::string_view key, TextEncoding encoding) {
    if (key.empty()) return std::string_view::npos;
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(key[i]); };
    const std::size_t last = key.size() - 1;
    std::size_t start = last;
    char32_t c = 0;
    if (encoding == TextEncoding::CodePage932) {
        if (last > 0 && !BeginsCharacter(table, key, last)) start = last - 1;
        const unsigned trail = start < last ? byte(last) : 0;
        c = DecodedUnit(table.decoded[byte(start) << 8 | trail]);
    } else if (IsUtf16(encoding)) {
        if (key.size() % 2 != 0) return std::string_view::npos;
        start = key.size() - 2;
        c = Utf16UnitAt(key, start, encoding);
        if ((c & 0xF800) == 0xD800) return std::string_view::npos;
    } else if (encoding == TextEncoding::EucJp) {
        // The last character is one to three bytes long, and reads as one unit.
        while (start > 0 && key.size() - start < 3 && !EucJpCharacterBeginsAt(key, start)) --start;
        char16_t units[3];
        if (DecodeEucJpInto(key.substr(start), units) != units + 1) return std::string_view::npos;
        c = units[0];
    } else {
        while (start > 0 && last - start < 3 && IsUtf8Continuation(byte(start))) --start;
        const auto* const p = reinterpret_cast<const unsigned char*>(key.data() + start);
        if (Utf8SequenceAt(p, key.size() - start, c) != static_cast<int>(key.size() - start))
            return std::string_view::npos;
    }
    return c < 0x10000 && StartsFoldApart(static_cast<char16_t>(c)) ? start
                                                                    : std::string_view::npos;
}

// Whether a character of the key, or of a text, begins at `at`: the bytes read from their
// start, which is where a character begins.
bool CharacterBeginsAt(const CodePage932& table, std::string_view bytes, std::size_t at,
                       TextEncoding encoding) {
    switch (encoding) {
        case TextEncoding::CodePage932:
            return BeginsCharacter(table, bytes, at);
        case TextEncoding::EucJp:
            return EucJpCharacterBeginsAt(bytes, at);
        case TextEncoding::Utf16Le:
        case TextEncoding::Utf16Be:
            return at % 2 == 0;  // at a whole unit
        case TextEncoding::Utf8:
            break;
    }
    return true;  // the forms' first bytes continue no sequence
}

}  // namespace

OptionFilter::OptionFilter(const LineOptions& options, TextEncoding encoding,
                           std::u16string_view searchText, MatchMode matchMode, bool keepMatching)
    : selection_(options, encoding),
      encoding_(encoding),
      cutsEncoded_(encoding == TextEncoding::CodePage932 &&
                   (options.fields
                        ? !selection_.SplitsAsEncoded()
                        : options.columns.first > 1 || options.columns.last != ToLineEnd)),
      // ICU's own flag folds a regular expression's case.
      ignoreCase_(options.ignoreCase && !options.regularExpression),
      searchText_(ignoreCase_ ? FoldedText(searchText) : std::u16string(searchText)),
      matchMode_(matchMode),
      keepMatching_(keepMatching),
      table_(CodePage932Table()),
      // The bytes asked of an EUC-JP or UTF-16 filter are each a whole line, its key cut after
      // decoding.
      keysBeginAtCharacters_((encoding == TextEncoding::CodePage932 &&
                              (options.fields || options.columns.first == 1)) ||
                             selection_.CutsText()),
      bytesAreKeys_(!selection_.CutsText() || (!options.fields && options.columns.first == 1 &&
                                               options.columns.last == ToLineEnd)) {
    if (options.regularExpression) regex_.emplace(searchText, options.ignoreCase);
    // A case-insensitive expression finds other characters than it holds.
    const bool bytesTell = encoding == TextEncoding::CodePage932 || encoding == TextEncoding::Utf8;
    if (options.regularExpression && !options.ignoreCase && bytesTell && !selection_.CutsText())
        lastCharacters_ = RequiredLastCharacters(searchText);
    if (options.regularExpression && !options.ignoreCase) {
        if (std::string only = OnlyFormOf(RequiredLiteral(searchText), encoding); !only.empty())
            requiredForms_.push_back(std::move(only));
    }
    // A folded key holds the folded search text (in any of the four modes) only where its
    // line holds a character that folds to the text's first letter.
    constexpr std::size_t MostForms = 16;  // beyond them, looking costs more than folding
    if (ignoreCase_ && IsKnownMatchMode(matchMode)) {
        requiredForms_ = FoldProducerForms(searchText_, encoding, MostForms);
    }
    // A plain search text (in any of the four modes) stands in a key only where the key's bytes
    // hold one of its forms, or of those of its piece with the longest forms (search_bytes.h).
    const bool plain = !options.regularExpression && !ignoreCase_;
    if (plain && IsKnownMatchMode(matchMode) && !searchText_.empty() && !selection_.CutsText()) {
        if (encoding == TextEncoding::CodePage932) {
            if (SearchBytes search = SearchBytesFor(searchText_); search.possible) {
                requiredForms_ = std::exchange(search.patterns, {});
                plainPiece_ = std::move(search);
            }
        } else if (std::string only = OnlyFormOf(searchText_, encoding); !only.empty()) {
            // The form is the whole text. A UTF-8 character's bytes are read as it wherever
            // they stand (no byte of a sequence before them reaches into them, as none of them
            // continues one), so the text stands where its form does, when the form reads as
            // the text at all (a lone surrogate does not).
            plainPiece_ = SearchBytes{};
            plainPiece_->readWhereFound =
                encoding == TextEncoding::Utf8 && DecodeUtf8(only) == searchText_;
            requiredForms_.push_back(std::move(only));
        }
    }
    for (const std::string& form : requiredForms_) {
        std::vector<char16_t> units(form.size());
        const char16_t* const end = DecodeKeyInto(form, encoding, units.data());
        const std::u16string_view c(units.data(), static_cast<std::size_t>(end - units.data()));
        const bool whole = ignoreCase_ && IsKnownMatchMode(matchMode) && c.size() == 1 &&
                           StartsFoldApart(c[0]) && FoldedText(c) == searchText_;
        foldsWhole_.push_back(whole);
        anyFoldsWhole_ = anyFoldsWhole_ || whole;
    }
}

OptionFilter::Part::Part(const OptionFilter& filter, std::string_view text)
    : filter_(filter), text_(text) {
    if (!filter.requiredForms_.empty()) places_.emplace(text, filter.requiredForms_);
    if (filter.regex_) matcher_ = std::make_unique<KeyRegex::Matcher>(*filter.regex_);
}

bool OptionFilter::Part::MayCountAt(std::string_view text, const char* place) const {
    // Read back to the last byte before `place` that begins no pair, which ends a character in
    // any reading (a line's break is such a byte), a key from a character of its line reads
    // the bytes up to `place` as its line does.
    return !filter_.keysBeginAtCharacters_ ||
           CharacterBeginsAt(filter_.table_, text, static_cast<std::size_t>(place - text.data()),
                             filter_.encoding_);
}

OptionFilter::Part::Bytes OptionFilter::Part::RequiredFormsIn(std::string_view key,
                                                              const char* from) {
    const std::vector<std::string>& forms = filter_.requiredForms_;
    const TextEncoding encoding = filter_.encoding_;
    // Where the bytes are a whole line of which the key is a part, they tell only whether the
    // forms stand in it.
    const bool isKey = filter_.bytesAreKeys_;
    // A key whose first character starts a fold apart begins its fold with the fold of that
    // character and of any marks that it takes with it, whose base is that character's: the
    // fold of a prefix or exact filter's key begins with the search text only where one of the
    // forms of its first letter stands at the key's start.
    const MatchMode mode = filter_.matchMode_;
    const bool onlyAtStart = isKey && filter_.ignoreCase_ &&
                             (mode == MatchMode::Prefix || mode == MatchMode::Exact) &&
                             FoldsApartFrom(filter_.table_, key, 0, encoding);
    const char* const end =
        key.data() + (onlyAtStart ? std::min<std::size_t>(key.size(), 1) : key.size());
    // Likewise a key whose last character starts a fold apart ends its fold with that
    // character's: the fold of a suffix filter's key ends with a search text of one character
    // only where one of its forms (or of their starts) begins the key's last character.
    const std::size_t lastStart =
        isKey && filter_.ignoreCase_ && mode == MatchMode::Suffix && filter_.searchText_.size() == 1
            ? LastStartApart(filter_.table_, key, encoding)
            : std::string_view::npos;
    const bool onlyAtEnd = lastStart != std::string_view::npos;
    bool held = false;
    const char* const first =
        std::max(std::max(key.data(), from), key.data() + (onlyAtEnd ? lastStart : 0));
    for (const char* place = first; (place = places_->Next(place, end)) != nullptr; ++place) {
        const auto at = static_cast<std::size_t>(place - key.data());
        // A key that begins at a character of its line begins one there, and its caller told
        // whether one begins at `from` (MayCountAt).
        const bool known = place == first && filter_.keysBeginAtCharacters_;
        if (!known && !CharacterBeginsAt(filter_.table_, key, at, encoding)) continue;
        for (std::size_t f = 0; f < forms.size(); ++f) {
            const std::string& form = forms[f];
            if (form.size() > key.size() - at || form[0] != key[at] ||
                !std::equal(form.begin() + 1, form.end(), key.begin() + at + 1) ||
                (onlyAtEnd && at != lastStart)) {
                continue;
            }
            const std::optional<SearchBytes>& piece = filter_.plainPiece_;
            if (piece &&
                !PieceMayStandAt(*piece, filter_.matchMode_, at, key.size() - at - form.size())) {
                continue;
            }
            // Where a character begins, the one form reads as the text.
            if (piece && piece->readWhereFound) return Bytes::SurelyMatch;
            held = true;
            if (isKey && filter_.foldsWhole_[f] && FoldsWholeAt(key, at, form.size())) {
                return Bytes::SurelyMatch;
            }
        }
        if (held && !filter_.anyFoldsWhole_) return Bytes::Hold;
    }
    return held ? Bytes::Hold : Bytes::Lack;
}

bool OptionFilter::Part::FoldsWholeAt(std::string_view key, std::size_t at,
                                      std::size_t size) const {
    // The character folds apart from those before it: the key folds as the characters before
    // it, the character, and, when the one after it starts a fold apart, the rest.
    const bool atStart = at == 0;
    const bool atEnd = at + size == key.size();
    const auto restApart = [&] {
        return FoldsApartFrom(filter_.table_, key, at + size, filter_.encoding_);
    };
    switch (filter_.matchMode_) {
        case MatchMode::Contains:
            return restApart();
        case MatchMode::Prefix:
            return atStart && restApart();
        case MatchMode::Suffix:
            return atEnd;
        case MatchMode::Exact:
            return atStart && atEnd;
        default:
            return false;
    }
}

bool OptionFilter::Part::EndsAsAMatchMay(std::string_view key) const {
    if (key.empty()) return true;  // which no expression matches
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(key[i]); };
    const std::size_t last = key.size() - 1;
    char16_t c = 0;
    if (filter_.encoding_ == TextEncoding::Utf8) {
        c = byte(last) < 0x80               ? byte(last)
            : key.ends_with("\xC2\x85")     ? u'\u0085'
            : key.ends_with("\xE2\x80\xA8") ? u'\u2028'
            : key.ends_with("\xE2\x80\xA9") ? u'\u2029'
                                            : u'\uFFFF';
    } else {
        const CodePage932& table = filter_.table_;
        const bool pair = last > 0 && !BeginsCharacter(table, key, last);
        const unsigned bytes = pair ? byte(last - 1) << 8 | byte(last) : byte(last) << 8;
        c = DecodedUnit(table.decoded[bytes]);
    }
    // ICU's '$' stands before a line terminator that ends the key, too.
    const bool terminator =
        (c >= u'\n' && c <= u'\r') || c == u'\u0085' || c == u'\u2028' || c == u'\u2029';
    return terminator || (c < 128 && filter_.lastCharacters_[c]);
}

void OptionFilter::Part::LookThrough(const char* from, const char* to) {
    constexpr std::size_t BytesPerLook = std::size_t{64} << 10;
    const char* const textEnd = text_.data() + text_.size();
    if (nextRewritten_ == rewritten_.size()) {
        rewritten_.clear();
        nextRewritten_ = 0;
    }
    // Up to a byte below 0x40 at least, which is a character of its own in any reading, so
    // that the next look begins at one; the rest of the text may be read.
    const char* end = to;
    while (end < textEnd && static_cast<unsigned char>(end[-1]) >= 0x40) ++end;
    end = std::max(end, std::min(textEnd, from + BytesPerLook));
    while (end < textEnd && static_cast<unsigned char>(end[-1]) >= 0x40) ++end;
    pairs_.clear();
    FindRewrittenPairs(from, static_cast<std::size_t>(end - from),
                       static_cast<std::size_t>(textEnd - from), pairs_);
    for (const RewrittenPair& pair : pairs_) rewritten_.push_back(from + pair.at);
    lookedTo_ = end;
}

std::string_view OptionFilter::Part::AsEncoded(std::string_view line) {
    const char* const begin = line.data();
    const char* const end = begin + line.size();
    // The lines are asked of in order: a look begins where the last one ended, or anew at a
    // line after a gap.
    if (lookedTo_ == nullptr || lookedTo_ < begin) {
        rewritten_.clear();
        nextRewritten_ = 0;
        lookedTo_ = begin;
    }
    if (lookedTo_ < end) LookThrough(lookedTo_, end);
    while (nextRewritten_ < rewritten_.size() && rewritten_[nextRewritten_] < begin)
        ++nextRewritten_;
    if (nextRewritten_ == rewritten_.size() || rewritten_[nextRewritten_] >= end) return line;
    encoded_.resize(std::max(encoded_.size(), line.size() + CodecSlack));
    std::copy(line.begin(), line.end(), encoded_.begin());
    encoded_[line.size()] = '\0';  // which completes no pair, as the line's break does not
    WriteInEncodedForm(encoded_.data(), line.size(), encoded_.size());
    return {encoded_.data(), line.size()};
}

bool OptionFilter::Part::Keeps(std::string_view line, const char* firstForm) {
    // An EUC-JP or UTF-16 line is decoded whole and its key cut from the text.
    const KeySelection& selection = filter_.selection_;
    const std::string_view cutFrom = filter_.cutsEncoded_ ? AsEncoded(line) : line;
    const std::string_view bytes = selection.CutsText() ? line : selection.KeyOf(cutFrom);
    if (filter_.lastCharacters_.any() && !EndsAsAMatchMay(bytes)) return !filter_.keepMatching_;
    // The places of the required forms are those of the line as it stands.
    if (places_ && cutFrom.data() == line.data()) {
        const Bytes told = RequiredFormsIn(bytes, firstForm);
        if (told == Bytes::Lack) return !filter_.keepMatching_;
        if (told == Bytes::SurelyMatch) return filter_.keepMatching_;
    }
    key_.resize(std::max(key_.size(), bytes.size()));
    const char16_t* const end = DecodeKeyInto(bytes, filter_.encoding_, key_.data());
    const std::u16string_view decoded(key_.data(), static_cast<std::size_t>(end - key_.data()));
    const std::u16string_view key = selection.CutsText() ? selection.KeyOfText(decoded) : decoded;
    if (matcher_) return matcher_->Finds(key) == filter_.keepMatching_;
    if (!filter_.ignoreCase_) {
        return FilterKeepsKey(key, filter_.searchText_, filter_.matchMode_, filter_.keepMatching_);
    }
    FoldTextInto(key, folded_);
    return FilterKeepsKey(folded_, filter_.searchText_, filter_.matchMode_, filter_.keepMatching_);
}

}  // namespace tavisk
