// SPDX-License-Identifier: MIT
#include "core/option_filter.h"

#include <string.h>

#include <algorithm>

#include "core/ansi.h"
#include "core/code_page_932.h"
#include "core/fold_producers.h"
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
        if (std::string only = OnlyFormOf(RequiredLiteral(searchText), encoding); !only.empty())
            requiredForms_.push_back(std::move(only));
    }
    // A folded key holds the folded search text (in any of the four modes) only where its
    // line holds a character that folds to the text's first letter.
    constexpr std::size_t MostForms = 16;  // beyond them, looking costs more than folding
    if (ignoreCase_ && IsKnownMatchMode(matchMode)) {
        requiredForms_ = FoldProducerForms(searchText_, encoding, MostForms);
    }
    for (const std::string& form : requiredForms_)
        beginsForm_[static_cast<unsigned char>(form[0])] = true;
}

bool OptionFilter::Part::HoldsRequiredForm(std::string_view line) {
    // Where most lines hold a form, looking for the forms costs more than it spares: after a
    // while, lines that hold one in more than one of 8 stop the looking.
    constexpr std::size_t TriedLines = 1024;
    if (++linesLooked_ == TriedLines && linesHolding_ * 8 > TriedLines) looking_ = false;
    const bool holds = LineHoldsRequiredForm(line);
    linesHolding_ += holds ? 1 : 0;
    return holds;
}

bool OptionFilter::Part::LineHoldsRequiredForm(std::string_view line) {
    const std::vector<std::string>& forms = filter_.requiredForms_;
    if (forms.size() == 1) {
        // One search runs on from a line to the next place the form stands, past the lines
        // that lack it; it looks again only once the lines have passed that place.
        const std::string& form = forms.front();
        if (!searched_ || (nextPlace_ != nullptr && nextPlace_ < line.data())) {
            const char* const end = text_.data() + text_.size();
            nextPlace_ = static_cast<const char*>(
                memmem(line.data(), static_cast<std::size_t>(end - line.data()), form.data(),
                       form.size()));
            searched_ = true;
        }
        return nextPlace_ != nullptr && nextPlace_ + form.size() <= line.data() + line.size();
    }
    // Several forms: the line is read once, each byte that begins a form tried there.
    const auto* const bytes = reinterpret_cast<const unsigned char*>(line.data());
    for (std::size_t at = 0; at < line.size(); ++at) {
        if (!filter_.beginsForm_[bytes[at]]) continue;
        const std::string_view rest = line.substr(at);
        for (const std::string& form : forms) {
            if (rest.starts_with(form)) return true;
        }
    }
    return false;
}

OptionFilter::Part::Part(const OptionFilter& filter, std::string_view text)
    : filter_(filter), text_(text), looking_(!filter.requiredForms_.empty()) {
    if (filter.regex_) matcher_ = std::make_unique<KeyRegex::Matcher>(*filter.regex_);
}

bool OptionFilter::Part::Keeps(std::string_view line) {
    if (looking_ && !HoldsRequiredForm(line)) return !filter_.keepMatching_;
    // An EUC-JP or UTF-16 line is decoded whole and its key cut from the text.
    const KeySelection& selection = filter_.selection_;
    const std::string_view bytes = selection.CutsText() ? line : selection.KeyOf(line);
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
