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

#include "core/document_form.h"
#include "core/key_filter.h"
#include "core/key_regex.h"
#include "core/key_selection.h"
#include "core/line_options.h"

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
        bool HoldsRequiredForm(std::string_view line);
        bool LineHoldsRequiredForm(std::string_view line);

        const OptionFilter& filter_;
        std::string_view text_;
        bool searched_ = false;
        // Where the one required form next stands from the last line asked of on (null:
        // nowhere).
        const char* nextPlace_ = nullptr;
        bool looking_;  // for the required forms before a key is matched
        std::size_t linesLooked_ = 0;
        std::size_t linesHolding_ = 0;
        std::vector<char16_t> key_;
        std::u16string folded_;
        std::unique_ptr<KeyRegex::Matcher> matcher_;
    };

private:
    KeySelection selection_;
    TextEncoding encoding_;
    bool ignoreCase_;
    std::u16string searchText_;  // folded when the keys are
    MatchMode matchMode_;
    bool keepMatching_;
    std::optional<KeyRegex> regex_;
    // A line whose key matches holds one of these byte strings at least; none when no such
    // bytes are known, and every line is matched.
    std::vector<std::string> requiredForms_;
    std::bitset<256> beginsForm_;  // the first bytes of the required forms
};

}  // namespace tavisk
