// SPDX-License-Identifier: MIT
#include "core/key_regex.h"

#include <unicode/regex.h>
#include <unicode/utypes.h>

#include <algorithm>

namespace tavisk {

// Compiles a pattern with ICU once and searches keys with it, through a Matcher that borrows the
// compiled pattern and so must not outlive its KeyRegex. A pattern ICU refuses ends in an
// exception, so a constructed KeyRegex holds a compiled one. Two further functions read the
// pattern's text without ICU and derive what a match has to contain or end in. They give an empty
// result wherever the text is not plain enough to tell, which means that nothing is known, not
// that nothing matches.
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
    // ICU keeps a reference to the input instead of copying it, so `text` has to live until find
    // returns. The reference left over afterwards is replaced by the next call's reset before it
    // is read.
    matcher_->reset(text);
    const bool found = matcher_->find(status);
    // The search itself can fail, for instance when backtracking overflows ICU's stack; that is
    // thrown, not reported as no match.
    if (U_FAILURE(status)) throw std::runtime_error("cannot match a regular expression");
    return found;
}

// In "^abc+d" the scan starts after '^', gathers "abc" and stops at '+', which drops the 'c' and
// leaves "ab". The literal keeps the pattern's case, so a match that ignores case need not hold it
// as spelled.
std::u16string RequiredLiteral(std::u16string_view pattern) {
    if (pattern.find(u'|') != pattern.npos) return {};
    constexpr std::u16string_view Special = u"\\^$.|?*+()[]{}";
    std::size_t at = pattern.starts_with(u'^') ? 1 : 0;
    std::u16string literal;
    std::size_t lastStart = 0;  // where the last character of the literal begins
    while (at < pattern.size() && Special.find(pattern[at]) == Special.npos) {
        // A surrogate pair is taken as one character, so that a quantifier after it drops both
        // units.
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

namespace {

bool IsAsciiLetterOrDigit(char16_t c) {
    return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

// Where a count taken once or more ("+", "{n}", "{n,}", "{n,m}" with n of 1 or more) that ends
// before `end` begins, or `end` when there is none.
std::size_t CountStart(std::u16string_view pattern, std::size_t end) {
    if (end > 0 && pattern[end - 1] == u'+') return end - 1;
    if (end == 0 || pattern[end - 1] != u'}') return end;
    const std::size_t open = pattern.rfind(u'{', end - 1);
    if (open == pattern.npos) return end;
    // For "[0-9]{2,}$" `end` is 9 and `open` 5, so `count` is "2," and `least` "2".
    const std::u16string_view count = pattern.substr(open + 1, end - open - 2);
    const std::size_t comma = count.find(u',');
    const std::u16string_view least = count.substr(0, comma);
    const bool digits = std::all_of(count.begin(), count.end(), [](char16_t c) {
        return (c >= u'0' && c <= u'9') || c == u',';
    });
    const bool once = std::any_of(least.begin(), least.end(), [](char16_t c) { return c > u'0'; });
    if (!digits || least.empty() || !once) return end;
    return open;
}

}  // namespace

// For "id[A-C7]{2}$" the count begins at 8, the class before it reads "A-C7", and the result is A,
// B, C and 7. After '*', '?' or "{0,3}" CountStart finds no count, and the quantifier's own last
// character is then refused below.
std::bitset<128> RequiredLastCharacters(std::u16string_view pattern) {
    // A backslash can make the letters after it something else ("\\x41" is "A", "\\c[" a
    // control character): a pattern with one is not read here.
    for (const std::u16string_view otherwise : {u"|", u"(?", u"\\"}) {
        if (pattern.find(otherwise) != pattern.npos) return {};
    }
    if (!pattern.ends_with(u'$') || pattern.size() < 2) return {};
    const std::size_t end = CountStart(pattern, pattern.size() - 1);
    // A pattern such as "+$" has nothing before its count.
    if (end == 0) return {};
    std::bitset<128> last;
    if (IsAsciiLetterOrDigit(pattern[end - 1])) {
        last[pattern[end - 1]] = true;
        return last;
    }
    if (pattern[end - 1] != u']') return {};
    // In a nested class this finds the innermost '[', which leaves a ']' inside, and the loop
    // refuses it as it does a leading '^'.
    const std::size_t open = pattern.rfind(u'[', end - 1);
    if (open == pattern.npos) return {};
    const std::u16string_view inside = pattern.substr(open + 1, end - open - 2);
    for (std::size_t at = 0; at < inside.size();) {
        if (!IsAsciiLetterOrDigit(inside[at])) return {};
        if (at + 2 < inside.size() && inside[at + 1] == u'-') {
            if (!IsAsciiLetterOrDigit(inside[at + 2]) || inside[at + 2] < inside[at]) return {};
            // Both ends are ASCII, so `c` stays a valid index of the bitset.
            for (char16_t c = inside[at]; c <= inside[at + 2]; ++c) last[c] = true;
            at += 3;
        } else {
            last[inside[at]] = true;
            at += 1;
        }
    }
    return last;
}

}  // namespace tavisk
