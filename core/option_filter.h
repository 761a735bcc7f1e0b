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
        bool Keeps(std::string_view line);

    private:
        // What the key's bytes tell before it is decoded.
        enum class Bytes { Lack, Hold, SurelyMatch };
        Bytes RequiredFormsIn(std::string_view key);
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
    // Which required forms are those of a character that folds to the whole search text by
    // itself: where one begins a character of a key, before the key's end or a character that
    // folds on its own, a contains filter's folded key holds the text.
    // A regular expression's match ends at the key's end, after one of these characters, or
    // before a line terminator there: a key that ends in neither is not matched. None: unknown.
    std::bitset<128> lastCharacters_;
    std::vector<bool> foldsWhole_;  // for each required form
    bool anyFoldsWhole_ = false;
    // For a plain search text: how many bytes of the text stand before and after a required
    // form, which ties the form to the key's start or end where the mode does
    // (PieceMayStandAt), and whether the text is read where its one form begins a character
    // (search_bytes.h). None for a folded or regular-expression filter.
    std::optional<SearchBytes> plainPiece_;
};

}  // namespace tavisk
