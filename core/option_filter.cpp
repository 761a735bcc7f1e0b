// SPDX-License-Identifier: MIT
#include "core/option_filter.h"

#include <algorithm>

#include "core/folded_text.h"

namespace tavisk {

OptionFilter::OptionFilter(const LineOptions& options, TextEncoding encoding,
                           std::u16string_view searchText, MatchMode matchMode, bool keepMatching)
    : selection_(options, encoding),
      encoding_(encoding),
      // ICU's own flag folds a regular expression's case.
      ignoreCase_(options.ignoreCase && !options.regularExpression),
      searchText_(ignoreCase_ ? FoldedText(searchText) : std::u16string(searchText)),
      matchMode_(matchMode),
      keepMatching_(keepMatching) {
    if (options.regularExpression) regex_.emplace(searchText, options.ignoreCase);
}

OptionFilter::Part::Part(const OptionFilter& filter) : filter_(filter) {
    if (filter.regex_) matcher_ = std::make_unique<KeyRegex::Matcher>(*filter.regex_);
}

bool OptionFilter::Part::Keeps(std::string_view line) {
    const std::string_view bytes = filter_.selection_.KeyOf(line);
    key_.resize(std::max(key_.size(), bytes.size()));
    const char16_t* const end = DecodeKeyInto(bytes, filter_.encoding_, key_.data());
    const std::u16string_view key(key_.data(), static_cast<std::size_t>(end - key_.data()));
    if (matcher_) return matcher_->Finds(key) == filter_.keepMatching_;
    if (!filter_.ignoreCase_) {
        return FilterKeepsKey(key, filter_.searchText_, filter_.matchMode_, filter_.keepMatching_);
    }
    FoldTextInto(key, folded_);
    return FilterKeepsKey(folded_, filter_.searchText_, filter_.matchMode_, filter_.keepMatching_);
}

}  // namespace tavisk
