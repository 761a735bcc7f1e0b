// SPDX-License-Identifier: MIT
#include "core/key_regex.h"

#include <unicode/regex.h>
#include <unicode/utypes.h>

namespace tavisk {

KeyRegex::KeyRegex(std::u16string_view pattern, bool ignoreCase) {
    const icu::UnicodeString source(false, pattern.data(), static_cast<int32_t>(pattern.size()));
    UParseError where{};
    UErrorCode status = U_ZERO_ERROR;
    pattern_.reset(icu::RegexPattern::compile(source, ignoreCase ? UREGEX_CASE_INSENSITIVE : 0,
                                              where, status));
    if (U_FAILURE(status)) {
        pattern_.reset();
        std::string message = u_errorName(status);
        // ICU's offset: UTF-16 units before the place where it saw the fault.
        if (where.offset >= 0) {
            message += " at offset " + std::to_string(where.offset) + " of the pattern";
        }
        throw BadRegularExpression(message);
    }
}

KeyRegex::~KeyRegex() = default;

KeyRegex::Matcher::Matcher(const KeyRegex& regex) {
    UErrorCode status = U_ZERO_ERROR;
    matcher_.reset(regex.pattern_->matcher(status));
    if (U_FAILURE(status)) throw std::runtime_error("cannot match a regular expression");
}

KeyRegex::Matcher::~Matcher() = default;

bool KeyRegex::Matcher::Finds(std::u16string_view key) {
    if (key.empty()) return false;
    UErrorCode status = U_ZERO_ERROR;
    const icu::UnicodeString text(false, key.data(), static_cast<int32_t>(key.size()));
    matcher_->reset(text);
    const bool found = matcher_->find(status);
    if (U_FAILURE(status)) throw std::runtime_error("cannot match a regular expression");
    return found;
}

std::u16string RequiredLiteral(std::u16string_view pattern) {
    if (pattern.find(u'|') != pattern.npos) return {};
    constexpr std::u16string_view Special = u"\\^$.|?*+()[]{}";
    std::size_t at = pattern.starts_with(u'^') ? 1 : 0;
    std::u16string literal;
    std::size_t lastStart = 0;  // where the last character of the literal begins
    while (at < pattern.size() && Special.find(pattern[at]) == Special.npos) {
        const bool pair = at + 1 < pattern.size() && pattern[at] >= 0xD800 &&
                          pattern[at] <= 0xDBFF && pattern[at + 1] >= 0xDC00 &&
                          pattern[at + 1] <= 0xDFFF;
        lastStart = literal.size();
        literal.append(pattern.substr(at, pair ? 2 : 1));
        at += pair ? 2 : 1;
    }
    const bool quantified = at < pattern.size() && std::u16string_view(u"?*+{").find(pattern[at]) !=
                                                       std::u16string_view::npos;
    if (quantified) literal.resize(lastStart);
    return literal;
}

}  // namespace tavisk
