// SPDX-License-Identifier: MIT
// The filter that folds (-i), the filter on a regular expression and the plain filter on keys
// cut by columns or fields look for bytes before they decode a key: held to the same filter
// deciding every line on its decoded key, on random documents full of the characters that make the
// looking hard (kana in three widths, a half-width kana before its voiced mark, trail bytes equal
// to a form, lone lead bytes).
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "core/form_places.h"
#include "core/option_filter.h"
#include "tests/core/literal_filter.h"

namespace tavisk {
namespace {

struct Document {
    std::string text;
    std::vector<std::string_view> lines;
};

Document RandomDocument(std::mt19937& random, const std::vector<std::string>& pieces) {
    std::vector<std::size_t> sizes;
    Document document;
    const std::size_t lines = random() % 40;
    for (std::size_t line = 0; line < lines; ++line) {
        const std::size_t start = document.text.size();
        for (std::size_t n = random() % 10; n-- > 0;)
            document.text += pieces[random() % pieces.size()];
        sizes.push_back(document.text.size() - start);
        document.text += '\n';
    }
    std::size_t at = 0;
    for (const std::size_t size : sizes) {
        document.lines.push_back(std::string_view(document.text).substr(at, size));
        at += size + 1;
    }
    return document;
}

LineOptions RandomOptions(std::mt19937& random) {
    LineOptions options = RandomKeyCut(random, false);
    options.ignoreCase = true;
    return options;
}

struct Corpus {
    const char* name;
    TextEncoding encoding;
    const std::vector<std::string>* pieces;
};

const Corpus Corpora[] = {
    {"code page 932", TextEncoding::CodePage932, &CodePage932Pieces},
    {"UTF-8", TextEncoding::Utf8, &Utf8Pieces},
    {"EUC-JP", TextEncoding::EucJp, &EucJpPieces},
};

TEST(FoldedFilterTest, KeepsWhatDecodingAndFoldingEveryKeyKeeps) {
    const std::u16string searches[] = {u"あ",
                                       u"ア",
                                       u"ｱ",
                                       u"a",
                                       u"Ａ",
                                       u"か",
                                       u"かな",
                                       u"が",
                                       u"ｶﾞ",
                                       u"ー",
                                       u"ああ",
                                       u"あー",
                                       u"あある",
                                       u"\u7E8A" /* a code of two forms */,
                                       std::u16string(1, char16_t{0xDC81}) /* a lone lead byte */,
                                       u"7"};
    const MatchMode modes[] = {MatchMode::Contains, MatchMode::Prefix, MatchMode::Suffix,
                               MatchMode::Exact};
    std::mt19937 random(25);
    for (const Corpus& corpus : Corpora) {
        for (int round = 0; round < 600; ++round) {
            const Document document = RandomDocument(random, *corpus.pieces);
            LineOptions options = RandomOptions(random);
            // A few rounds match as the text stands, with the columns or fields cut.
            options.ignoreCase = random() % 4 != 0;
            const std::u16string& search = searches[random() % std::size(searches)];
            const MatchMode mode = modes[random() % std::size(modes)];
            const bool keepMatching = random() % 2 == 0;
            const OptionFilter filter(options, corpus.encoding, search, mode, keepMatching);
            OptionFilter::Part part(filter, document.text);
            for (const std::string_view line : document.lines) {
                ASSERT_EQ(part.Keeps(line), KeepsLiterally(options, corpus.encoding, search, mode,
                                                           keepMatching, line))
                    << corpus.name << " round " << round << " line '" << line << "'";
            }
        }
    }
}

TEST(FoldedFilterTest, RegularExpressionKeepsWhatMatchingEveryKeyKeeps) {
    const std::u16string patterns[] = {u"^あ",      u"ア+",    u"aA",        u"^かな$",
                                       u"が.",      u"ｱ",      u"[0-9]{2}$", u"a$",
                                       u"[1-7a]+$", u"A{1,}$", u"[0-9]{0}$"};
    std::mt19937 random(27);
    for (const Corpus& corpus : Corpora) {
        for (int round = 0; round < 300; ++round) {
            const Document document = RandomDocument(random, *corpus.pieces);
            LineOptions options = RandomOptions(random);
            options.ignoreCase = false;
            options.regularExpression = true;
            const std::u16string& pattern = patterns[random() % std::size(patterns)];
            const OptionFilter filter(options, corpus.encoding, pattern, MatchMode::Contains, true);
            OptionFilter::Part part(filter, document.text);
            for (const std::string_view line : document.lines) {
                ASSERT_EQ(part.Keeps(line), KeepsLiterally(options, corpus.encoding, pattern,
                                                           MatchMode::Contains, true, line))
                    << corpus.name << " round " << round << " line '" << line << "'";
            }
        }
    }
}

// Every place where one of the forms stands, found one by one as a filter asks: from a place
// that never moves back, up to a limit. The forms are `shortest` bytes long or longer.
void ExpectEveryPlaceInOrder(std::mt19937& random, std::size_t shortest) {
    const std::string alphabet = "ab\xb1\x82\xa0";
    for (int round = 0; round < 400; ++round) {
        std::string text;
        for (std::size_t n = random() % 300; n-- > 0;) text += alphabet[random() % alphabet.size()];
        std::vector<std::string> forms;
        for (std::size_t n = 1 + random() % 3; n-- > 0;) {
            std::string form;
            for (std::size_t k = shortest + random() % 3; k-- > 0;)
                form += alphabet[random() % alphabet.size()];
            forms.push_back(form);
        }
        FormPlaces places(text, forms);
        const char* const begin = text.data();
        for (std::size_t from = 0; from < text.size();) {
            const std::size_t limit = std::min(text.size(), from + 1 + random() % 90);
            std::size_t expected = limit;
            for (std::size_t at = from; at < limit && expected == limit; ++at) {
                for (const std::string& form : forms)
                    if (std::string_view(text).substr(at).starts_with(form)) expected = at;
            }
            const char* found = places.Next(begin + from, begin + limit);
            ASSERT_EQ(found == nullptr ? limit : static_cast<std::size_t>(found - begin), expected)
                << "round " << round << " from " << from << " limit " << limit;
            from = found == nullptr ? limit : expected + 1;
        }
    }
}

TEST(FormPlacesTest, FindsEveryPlaceThatASearchFindsInOrder) {
    std::mt19937 random(26);
    ExpectEveryPlaceInOrder(random, 1);
}

// Forms of three bytes or more are looked for by their bytes after the first.
TEST(FormPlacesTest, FindsLongFormsByTheirRestInOrder) {
    std::mt19937 random(28);
    ExpectEveryPlaceInOrder(random, 3);
}

}  // namespace
}  // namespace tavisk
