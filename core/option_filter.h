// SPDX-License-Identifier: MIT
#pragma once
// Which lines a filter keeps under the command-line tool's options: the key cut by columns
// or fields, matched folded (-i) or as a regular expression (-m regex).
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
        explicit Part(const OptionFilter& filter);
        bool Keeps(std::string_view line);

    private:
        const OptionFilter& filter_;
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
    // The bytes that a line holds wherever its key matches the regular expression; none when
    // no such bytes are known.
    std::string requiredBytes_;
};

}  // namespace tavisk
