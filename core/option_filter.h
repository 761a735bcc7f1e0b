// SPDX-License-Identifier: MIT
#pragma once
// Which lines a filter keeps under the command-line tool's options: the key cut by columns
// or fields, matched folded (-i) or as a regular expression (-m regex).
#include <bitset>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/code_page_932.h"
#include "core/document_form.h"
#include "core/form_places.h"
#include "core/key_filter.h"
#include "core/key_regex.h"
#include "core/key_selection.h"
#include "core/line_options.h"
#include "core/search_bytes.h"

namespace tavisk {

class OptionFilter {
public:
    // Throws BadRegularExpression for a regular expression that ICU refuses.
    OptionFilter(const LineOptions& options, TextEncoding encoding, std::u16string_view searchText,
                 MatchMode matchMode, bool keepMatching);

    // The filter as one thread uses it: it keeps scratch space and a matcher of its own.
    class Part {
    public:
        // `text` holds every line the part is asked of, in order.
        Part(const OptionFilter& filter, std::string_view text);
        bool Keeps(std::string_view line) { return Keeps(line, line.data()); }
        // The same, told that no form stands where the filter counts it (MayCountAt) in the
        // line before `firstForm`, and that MayCountAt holds at `firstForm`: the looking for
        // forms goes on from there.
        bool Keeps(std::string_view line, const char* firstForm);
        // The first place at or after `from` and before `limit` (both in the text) where one
        // of the forms the filter looks for stands; null when none does. A line without any is
        // not kept by an extract, and kept by a delete.
        const char* NextForm(const char* from, const char* limit) {
            return places_->Next(from, limit);
        }
        // Whether a form found at `place` of `text` (which begins where a line does) may stand
        // where a character of a key begins, which is where the filter counts a form: false
        // only for keys that begin where characters of their lines do, at a byte where no
        // character of the text begins (a code page 932 or EUC-JP trail byte, an odd UTF-16
        // offset).
        bool MayCountAt(std::string_view text, const char* place) const;

    private:
        // What the key's bytes tell before it is decoded.
        enum class Bytes { Lack, Hold, SurelyMatch };
        // Looked for from `from` on, or from the key's start when it begins later.
        Bytes RequiredFormsIn(std::string_view key, const char* from);
        // Whether a form of a character that folds to the whole search text by itself, which
        // begins a character of the key at `at` and takes `size` bytes, tells that the key's
        // fold matches the search text in the filter's mode.
        bool FoldsWholeAt(std::string_view key, std::size_t at, std::size_t size) const;
        // Whether the key ends as a match of the regular expression must end.
        bool EndsAsAMatchMay(std::string_view key) const;
        // The line's encoded form (WriteInEncodedForm), held until the next call, where a key
        // cut from it could have other bytes than one cut from the line as it stands: the line
        // itself where it holds no duplicate code in its other form.
        std::string_view AsEncoded(std::string_view line);

        const OptionFilter& filter_;
        std::optional<FormPlaces> places_;  // of the required forms, when there are any
        // When keys are cut from their lines' encoded form: the text is looked through a
        // stretch at a time for the duplicate codes in their other form (where each begins,
        // from nextRewritten_ on), up to lookedTo_.
        void LookThrough(const char* from, const char* to);
        std::string_view text_;
        const char* lookedTo_ = nullptr;
        std::vector<const char*> rewritten_;
        std::size_t nextRewritten_ = 0;
        std::vector<RewrittenPair> pairs_;
        std::vector<char16_t> key_;
        std::vector<char> encoded_;
        std::u16string folded_;
        std::unique_ptr<KeyRegex::Matcher> matcher_;
    };

    // Whether the filter looks for bytes that a matching key holds (Part::NextForm).
    bool LooksForForms() const { return !requiredForms_.empty(); }
    // Whether code page 932 keys are cut from their lines' encoded form where that gives other
    // bytes (cutsEncoded_), and, once the lines are known to hold no duplicate code in its
    // other form, that they are cut from the lines as they stand.
    bool CutsEncoded() const { return cutsEncoded_; }
    void CutFromLinesAsTheyStand() { cutsEncoded_ = false; }

private:
    KeySelection selection_;
    TextEncoding encoding_;
    // Code page 932 keys are cut from their lines' encoded form, as the window cuts them
    // (MidByte), where that can give other bytes: a column on the trail byte of a duplicate
    // code in its other form, or a last column on its lead byte, reads its preferred form's
    // byte; a separator with a duplicate code stands in the line in either form.
    bool cutsEncoded_;
    bool ignoreCase_;
    std::u16string searchText_;  // folded when the keys are
    MatchMode matchMode_;
    bool keepMatching_;
    std::optional<KeyRegex> regex_;
    // A line whose key matches holds one of these byte strings at least; none when no such
    // bytes are known, and every line is matched.
    std::vector<std::string> requiredForms_;
    // A regular expression's match ends at the key's end, after one of these characters, or
    // before a line terminator there: a key that ends in neither is not matched. None: unknown.
    std::bitset<128> lastCharacters_;
    // Which required forms are those of a character that folds to the whole search text by
    // itself and starts a fold apart: where one begins a character of a key, the key's fold
    // holds the text there when the character after it starts a fold apart too, or the key
    // ends (FoldsWholeAt).
    std::vector<bool> foldsWhole_;  // for each required form
    bool anyFoldsWhole_ = false;
    const CodePage932& table_;
    // Keys, or the bytes asked of for them, that begin at a character of their lines: code
    // page 932 keys at the line's start or after a field's separator, and the whole lines of
    // an EUC-JP or UTF-16 filter.
    bool keysBeginAtCharacters_ = false;
    // Whether the bytes asked of are the key's (and not those of a line whose decoded text the
    // key is cut from).
    bool bytesAreKeys_ = true;
    // For a plain search text: how many bytes of the text stand before and after a required
    // form, which ties the form to the key's start or end where the mode does
    // (PieceMayStandAt), and whether the text is read where its one form begins a character
    // (search_bytes.h). None for a folded or regular-expression filter.
    std::optional<SearchBytes> plainPiece_;
};

}  // namespace tavisk
