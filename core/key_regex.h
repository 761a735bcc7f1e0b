// SPDX-License-Identifier: MIT
#pragma once
// A search text read as an ICU regular expression, found in a key: '^' and '$' stand at the
// key's start and end. An empty key matches nothing, as in the other match modes.
#include <unicode/uversion.h>

#include <bitset>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

U_NAMESPACE_BEGIN
class RegexPattern;
class RegexMatcher;
U_NAMESPACE_END

namespace tavisk {

// A pattern that ICU refuses: ICU's name for the fault and where in the pattern it stands.
struct BadRegularExpression : std::invalid_argument {
    using std::invalid_argument::invalid_argument;
};

class KeyRegex {
public:
    // Throws BadRegularExpression. `ignoreCase`: ICU's case-insensitive matching.
    KeyRegex(std::u16string_view pattern, bool ignoreCase);
    ~KeyRegex();

    // A matcher of one thread's own: a matcher keeps its state between keys.
    class Matcher {
    public:
        explicit Matcher(const KeyRegex& regex);
        ~Matcher();
        Matcher(const Matcher&) = delete;
        Matcher& operator=(const Matcher&) = delete;
        bool Finds(std::u16string_view key);

    private:
        std::unique_ptr<icu::RegexMatcher> matcher_;
    };

private:
    std::unique_ptr<icu::RegexPattern> pattern_;
};

// Characters that every match of the pattern holds, one after another: the plain characters it
// begins with (after a '^'), up to its first character of another meaning, less the last of
// them when a quantifier follows. Empty when it has no such start, or an alternative ('|')
// anywhere, which could match without it. Found in no line, they rule a match out at once.
std::u16string RequiredLiteral(std::u16string_view pattern);

// The ASCII characters one of which ends every key that the pattern, matched as it is written,
// matches before a line terminator or none: the pattern ends in '$' right after a letter or
// digit, or a class of letters, digits and their ranges, taken once or more. None for any
// other pattern, and for one with an alternative ('|'), a group ("(?") or a backslash, which
// could match elsewhere or read the class otherwise. ICU's '$' also stands before a line
// terminator at the end of the key, which a key that ends in one is matched to find.
std::bitset<128> RequiredLastCharacters(std::u16string_view pattern);

}  // namespace tavisk
