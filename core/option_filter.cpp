// SPDX-License-Identifier: MIT
#include "core/option_filter.h"

#include <algorithm>

#include "core/ansi.h"
#include "core/code_page_932.h"
#include "core/folded_text.h"
#include "core/utf8.h"

namespace tavisk {
namespace {

// The bytes of `text` in the encoding when they are the only bytes that decode to it, so that
// every line whose decoded text holds it holds them; empty otherwise.
std::string OnlyFormOf(std::u16string_view text, TextEncoding encoding) {
    const bool escapes = std::any_of(text.begin(), text.end(), [](char16_t c) {
        return c >= 0xDC80 && c <= 0xDCFF;  // a byte that begins no character
    });
    if (text.empty() || escapes) return {};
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

}  // namespace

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
    // A case-insensitive expression finds other characters than it holds.
    if (options.regularExpression && !options.ignoreCase) {
        requiredBytes_ = OnlyFormOf(RequiredLiteral(searchText), encoding);
    }
}

OptionFilter::Part::Part(const OptionFilter& filter) : filter_(filter) {
    if (filter.regex_) matcher_ = std::make_unique<KeyRegex::Matcher>(*filter.regex_);
}

bool OptionFilter::Part::Keeps(std::string_view line) {
    if (!filter_.requiredBytes_.empty() && line.find(filter_.requiredBytes_) == line.npos) {
        return !filter_.keepMatching_;
    }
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
