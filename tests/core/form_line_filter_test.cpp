// SPDX-License-Identifier: MIT
// The filter under the options that finds only the lines where the bytes it looks for stand,
// held to the lines split at their ends and each decided literally (decoded, folded, matched),
// then joined: on named documents with the edges of finding a line in the bytes, and on random
// ones, with the work split into parts of every size.
#include "core/form_line_filter.h"

#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "core/option_filter.h"
#include "tests/core/literal_filter.h"

namespace tavisk {
namespace {

// Runs one text through two filters and holds their output bytes to each other: a slow reference
// that splits and decides line by line, and the form search under test. One set of options,
// encoding, search text, mode and keep-or-delete choice goes unchanged to both, so a difference
// can come only from how the lines are found and joined. Named documents also pin both results to
// bytes written by hand, while random rounds have only the reference to go by. The form search is
// run only on settings that give it bytes to look for, so the random rounds drop the others and
// report how many were left.
struct Filtering {
    LineOptions options;
    TextEncoding encoding;
    std::u16string_view search;  // a literal, or an entry of a table that outlives it
    MatchMode mode;
    bool keepMatching;
};

// The bytes of a UTF-16 unit: a line end stands only at a whole one.
std::size_t UnitSize(TextEncoding encoding) { return IsUtf16(encoding) ? 2 : 1; }

// The lines split at every end, each decided on its own, and joined: every kept line ended,
// and the end taken off again when the text's last line had none.
std::string Literally(std::string_view text, std::string_view lineEnd, const Filtering& f) {
    // An empty text has no line end either, so it becomes one empty line with an added end. A
    // delete keeps that line and the end is taken off again below, which gives an empty result.
    const bool endAdded = !text.ends_with(lineEnd);
    const std::string whole = std::string(text) + (endAdded ? std::string(lineEnd) : "");
    const std::size_t unit = UnitSize(f.encoding);
    std::string result;
    for (std::size_t from = 0; from < whole.size();) {
        // In UTF-16 a match at an odd offset is the tail of one unit and the head of the next, so
        // the search goes on one byte later. In the bytes 42 30 0A 0A 00 42 78 00 0A 00 the LF 0A
        // 00 is first found at 3 and passed over, and the line ends at 8. Since `whole` closes
        // with a line end, a whole one is there to be found from every line's start.
        std::size_t end = whole.find(lineEnd, from);
        while (end % unit != 0) end = whole.find(lineEnd, end + 1);
        const std::string_view line = std::string_view(whole).substr(from, end - from);
        // The line is judged without its end, so a suffix or exact match is held to the line's own
        // last character.
        if (KeepsLiterally(f.options, f.encoding, f.search, f.mode, f.keepMatching, line))
            (result += line) += lineEnd;
        from = end + lineEnd.size();
    }
    // The end comes off whichever line was kept last, not only the text's own last line: from "A
    // CR LF b" with only A kept, the result "A CR LF" becomes "A". With nothing kept there is no
    // end to take off, and the subtraction would wrap below zero.
    if (endAdded && !result.empty()) result.resize(result.size() - lineEnd.size());
    return result;
}

// The pieces are appended in the order they arrive, so one that is missing, doubled or out of
// place shows as a difference in the result. The callback writes to a plain string without a lock
// and therefore relies on being called by one thread at a time.
std::string Found(std::string_view text, std::string_view lineEnd, const Filtering& f,
                  std::size_t bytesPerPart) {
    const OptionFilter filter(f.options, f.encoding, f.search, f.mode, f.keepMatching);
    // Settings that give no bytes to look for fail here, so that a named document cannot pass
    // without exercising the search by forms.
    EXPECT_TRUE(filter.LooksForForms());
    std::string result;
    WriteFilteredByForms(text, lineEnd, UnitSize(f.encoding), filter, f.keepMatching, bytesPerPart,
                         [&](std::string_view piece) { result += piece; });
    return result;
}

LineOptions Folding() {
    LineOptions options;
    options.ignoreCase = true;
    return options;
}

// Columns count from 1 and the last one belongs to the key: columns 3 to 4 of "xy\x82\xa0" are the
// two bytes of あ, and columns 2 to 2 of "\x88\xb1" are the trail byte alone.
LineOptions FoldingColumns(std::int32_t first, std::int32_t last) {
    LineOptions options = Folding();
    options.columns = {first, last};
    return options;
}

// The same number is given as the first and the last field, so the key is that one field: field 2
// of "x,ア" is "ア".
LineOptions FoldingField(char32_t separator, std::int32_t field) {
    LineOptions options = Folding();
    options.fields = KeyFields{separator, field, field};
    return options;
}

// Case folding stays off, so the search text has to stand in the key as it is written: あ is not
// found by way of ア or ｱ.
LineOptions PlainColumns(std::int32_t first, std::int32_t last) {
    LineOptions options;
    options.columns = {first, last};
    return options;
}

constexpr TextEncoding Ansi = TextEncoding::CodePage932;
constexpr TextEncoding Utf8 = TextEncoding::Utf8;
constexpr TextEncoding EucJp = TextEncoding::EucJp;
constexpr TextEncoding Utf16Le = TextEncoding::Utf16Le;
constexpr TextEncoding Utf16Be = TextEncoding::Utf16Be;

// Code units as UTF-16 bytes in either order, a lone surrogate as it stands.
std::string Utf16Bytes(std::u16string_view units, TextEncoding encoding) {
    std::string bytes;
    for (const char16_t unit : units) {
        // The unit is split by value, so the result does not depend on the byte order of the
        // machine. あ is U+3042: high 30 and low 42, written 42 30 in little-endian order and 30 42
        // in big-endian.
        const auto high = static_cast<char>(unit >> 8);
        const auto low = static_cast<char>(unit & 0xFF);
        bytes += encoding == Utf16Be ? high : low;
        bytes += encoding == Utf16Be ? low : high;
    }
    return bytes;
}
const std::u16string LoneHigh(1, static_cast<char16_t>(0xD83C));
const std::u16string LoneLow(1, static_cast<char16_t>(0xDC00));
std::string Le(std::u16string_view units) { return Utf16Bytes(units, Utf16Le); }
std::string Be(std::u16string_view units) { return Utf16Bytes(units, Utf16Be); }
constexpr MatchMode Contains = MatchMode::Contains;

struct NamedDocument {
    // Also the source of the test's name, where everything but ASCII letters and digits turns into
    // underscores.
    const char* name;
    // A text or line end that holds NUL is built with its length given, since one made from a
    // plain literal would stop at the first NUL.
    std::string text;
    std::string lineEnd;
    Filtering filtering;
    // What both the reference and the search by forms must give, byte for byte.
    std::string expected;
};

// Stands below LoneHigh and LoneLow because objects in one source file are initialised in the
// order they are defined, and rows here read both. To follow the bytes: あ, ア and ｱ fold alike, and
// are 82 A0, 83 41 and B1 in code page 932 and A4 A2, A5 A2 and 8E B1 in EUC-JP. A form can
// therefore appear where no such character stands: the EUC-JP characters A1 A4 and A2 A1 side by
// side hold A4 A2 at offset 1, and 88 B1 in code page 932 ends in the byte of ｱ.
const NamedDocument NamedDocuments[] = {
    {"a trail byte equal to a form begins no character of the key",
     "\x88\xb1\r\n\xb1\r\n",
     "\r\n",
     {Folding(), Ansi, u"ｱ", Contains, true},
     "\xb1\r\n"},
    {"a key cut inside a pair begins with the trail byte, which is then a character",
     "\x88\xb1\r\nx\r\n",
     "\r\n",
     {FoldingColumns(2, 2), Ansi, u"ｱ", Contains, true},
     "\x88\xb1\r\n"},
    {"a form in the columns cut away keeps no line",
     "\x82\xa0xy\r\nxy\x82\xa0\r\n",
     "\r\n",
     {FoldingColumns(3, 4), Ansi, u"あ", Contains, true},
     "xy\x82\xa0\r\n"},
    {"a field begins after its separator",
     "\x88\xb1,\xb1\r\n\xb1,\x88\xb1\r\n",
     "\r\n",
     {FoldingField(U',', 2), Ansi, u"ｱ", Contains, true},
     "\x88\xb1,\xb1\r\n"},
    {"a last line without its end, not kept: the kept line before it loses its end",
     "\x83\x41\r\nb",
     "\r\n",
     {Folding(), Ansi, u"あ", Contains, true},
     "\x83\x41"},
    {"a last line without its end, kept, stays without it",
     "b\r\n\xb1",
     "\r\n",
     {Folding(), Ansi, u"あ", Contains, true},
     "\xb1"},
    {"a delete keeps the lines without forms where they stand, and drops the matching",
     "x\r\n\x82\xa0\r\ny\r\nz",
     "\r\n",
     {Folding(), Ansi, u"ア", Contains, false},
     "x\r\ny\r\nz"},
    {"a delete whose last line, without its end, matches takes the end off the line before",
     "x\r\n\xb1",
     "\r\n",
     {Folding(), Ansi, u"あ", Contains, false},
     "x"},
    {"a form just before a line end and one just after it",
     "a\xb1\r\n\xb1z",
     "\r\n",
     {Folding(), Ansi, u"ｱ", MatchMode::Suffix, true},
     "a\xb1"},
    {"with LF ends a CR before the LF is part of the line",
     "\xb1\r\n\r\n",
     "\n",
     {Folding(), Ansi, u"あ", MatchMode::Exact, true},
     ""},
    {"NUL records hold CR LF",
     std::string("\x82\xa0\r\nx\0y\0", 6),
     std::string(1, '\0'),
     {Folding(), Ansi, u"あ", MatchMode::Prefix, true},
     "\x82\xa0\r\nx" + std::string(1, '\0')},
    {"an empty text", "", "\r\n", {Folding(), Ansi, u"あ", Contains, false}, ""},
    {"a text of line ends only",
     "\r\n\r\n",
     "\r\n",
     {Folding(), Ansi, u"あ", Contains, false},
     "\r\n\r\n"},
    {"a plain search on cut keys",
     "\x82\xa0\x82\xa0\r\n\x82\xa0x\r\n",
     "\r\n",
     {PlainColumns(3, 4), Ansi, u"あ", Contains, true},
     "\x82\xa0\x82\xa0\r\n"},
    {"UTF-8: the full-width forms of a letter fold to it",
     "\xef\xbc\xa1\n\xef\xbd\x81\nb\n",
     "\n",
     {Folding(), Utf8, u"a", Contains, true},
     "\xef\xbc\xa1\n\xef\xbd\x81\n"},
    {"UTF-8: a letter with a mark is looked at by the start of its form, and not kept",
     "\xc3\xa0\na\xcc\x80\n\xc3\xa1x\n",
     "\n",
     {Folding(), Utf8, u"a", Contains, true},
     ""},
    {"UTF-8: a squared word folds to the letters it holds",
     "\xe3\x8e\x80\n",
     "\n",
     {Folding(), Utf8, u"pa", Contains, true},
     "\xe3\x8e\x80\n"},
    {"UTF-8: half-width kana and its voiced mark",
     "\xef\xbd\xb6\xef\xbe\x9e\n\xe3\x81\x8b\n",
     "\n",
     {Folding(), Utf8, u"が", Contains, true},
     "\xef\xbd\xb6\xef\xbe\x9e\n"},
    {"EUC-JP: a form's bytes straddling two characters keep no line",
     "\xa1\xa4\xa2\xa1\xa3\xc1\n\xa5\xa2\n",
     "\n",
     {Folding(), EucJp, u"あ", Contains, true},
     "\xa5\xa2\n"},
    {"EUC-JP: half-width kana, three-byte characters and a lone lead byte before the form",
     "\x8e\xb1\n\x8f\xb0\xa1\xa4\xa2\n\xa4x\xa4\xa2\nx\n",
     "\n",
     {Folding(), EucJp, u"あ", Contains, true},
     "\x8e\xb1\n\x8f\xb0\xa1\xa4\xa2\n\xa4x\xa4\xa2\n"},
    {"EUC-JP: a form in the columns cut away keeps no line",
     "\xa4\xa2xy\nxy\xa4\xa2\n",
     "\n",
     {FoldingColumns(3, 4), EucJp, u"あ", Contains, true},
     "xy\xa4\xa2\n"},
    {"EUC-JP: a prefix of a field, where the line begins with the form",
     "\xa4\xa2,x\nx,\xa5\xa2\n",
     "\n",
     {FoldingField(U',', 2), EucJp, u"あ", MatchMode::Prefix, true},
     "x,\xa5\xa2\n"},
    {"EUC-JP: a suffix after a full-width letter, and the form before the last character",
     "\xa3\xc1\xa5\xa2\n\xa5\xa2\xa3\xc1\n",
     "\n",
     {Folding(), EucJp, u"あ", MatchMode::Suffix, false},
     "\xa5\xa2\xa3\xc1\n"},
    {"EUC-JP: a delete with CR LF ends",
     "\xa5\xa2\r\nx\r\n\xa4\xa2",
     "\r\n",
     {Folding(), EucJp, u"あ", Contains, false},
     "x"},
    {"UTF-16LE: a form's bytes at an odd offset keep no line",
     Le(u"\u4200\u3030x\nア\n"),
     Le(u"\n"),
     {Folding(), Utf16Le, u"あ", Contains, true},
     Le(u"ア\n")},
    {"UTF-16BE: a form's bytes at an odd offset keep no line",
     Be(u"0\u4278x\nｱ\n"),
     Be(u"\n"),
     {Folding(), Utf16Be, u"あ", Contains, true},
     Be(u"ｱ\n")},
    {"UTF-16LE: a line end's bytes at an odd offset end no line",
     Le(u"あ\u0a0a\u4200x\ny\n"),
     Le(u"\n"),
     {Folding(), Utf16Le, u"あ", MatchMode::Prefix, true},
     Le(u"あ\u0a0a\u4200x\n")},
    {"UTF-16BE: a line end's bytes at an odd offset end no line",
     Be(u"x\u4200\u0a0aア\ny\n"),
     Be(u"\n"),
     {Folding(), Utf16Be, u"あ", MatchMode::Suffix, false},
     Be(u"y\n")},
    {"UTF-16LE: lone surrogates before and after the form, as a suffix",
     Le(LoneHigh + u"ア\nア" + LoneLow + u"\nア" + LoneHigh + u"\n"),
     Le(u"\n"),
     {Folding(), Utf16Le, u"あ", MatchMode::Suffix, true},
     Le(LoneHigh + u"ア\n")},
    {"UTF-16LE: lone surrogates around the form, contained",
     Le(LoneHigh + u"ア\r\nア" + LoneLow + u"\r\nx\r\n"),
     Le(u"\r\n"),
     {Folding(), Utf16Le, u"あ", Contains, true},
     Le(LoneHigh + u"ア\r\nア" + LoneLow + u"\r\n")},
    {"UTF-16LE: a squared word beyond the basic plane folds to the kana it holds",
     Le(u"\U0001f200\nほ\nか\n"),
     Le(u"\n"),
     {Folding(), Utf16Le, u"ほか", Contains, true},
     Le(u"\U0001f200\n")},
    {"UTF-16LE: NUL records, a NUL's bytes at an odd offset within one",
     Le(std::u16string(u"a\u4200あ\0x\0", 6)),
     Le(std::u16string(1, u'\0')),
     {Folding(), Utf16Le, u"あ", Contains, true},
     Le(std::u16string(u"a\u4200あ\0", 4))},
    {"UTF-16BE: a field cut after decoding",
     Be(u"あ,x\nx,ア\n"),
     Be(u"\n"),
     {FoldingField(U',', 2), Utf16Be, u"あ", MatchMode::Exact, true},
     Be(u"x,ア\n")},
};

// GoogleTest finds this by the argument's namespace and prints the name in its messages; without
// it the parameter would be shown as raw bytes.
void PrintTo(const NamedDocument& document, std::ostream* out) { *out << document.name; }

class NamedFormLineFilterTest : public testing::TestWithParam<NamedDocument> {};

TEST_P(NamedFormLineFilterTest, KeepsWhatDecidingEveryLineKeeps) {
    const NamedDocument& d = GetParam();
    // The reference is checked first against the bytes written by hand, so that a mistake shared
    // by both filters does not pass as agreement.
    EXPECT_EQ(Literally(d.text, d.lineEnd, d.filtering), d.expected);
    // One byte is less than a UTF-16 unit or a CR LF, three is no whole number of either, and the
    // last size is larger than every named text.
    for (const std::size_t bytesPerPart : {std::size_t{1}, std::size_t{3}, std::size_t{1} << 20}) {
        EXPECT_EQ(Found(d.text, d.lineEnd, d.filtering, bytesPerPart), d.expected)
            << "parts of " << bytesPerPart << " bytes";
    }
}

INSTANTIATE_TEST_SUITE_P(Documents, NamedFormLineFilterTest, testing::ValuesIn(NamedDocuments),
                         [](const testing::TestParamInfo<NamedDocument>& info) {
                             std::string name;
                             for (const char* c = info.param.name; *c != '\0'; ++c) {
                                 // The cast matters for a name with bytes above 7F: where char is
                                 // signed they would be negative, which isalnum does not accept.
                                 const bool word = std::isalnum(static_cast<unsigned char>(*c));
                                 if (word) name += *c;
                                 // A run of other characters gives one underscore and none at the
                                 // start, so the colon and space of "UTF-8: a" become a single
                                 // one.
                                 if (!word && !name.empty() && name.back() != '_') name += '_';
                             }
                             // The index keeps names apart that read the same after the
                             // replacement: "an empty text" becomes an_empty_text_11.
                             return name + "_" + std::to_string(info.index);
                         });

std::string RandomText(std::mt19937& random, const std::vector<std::string>& pieces,
                       std::string_view lineEnd) {
    std::string text;
    // Draws 0 to 299 items, so an empty text is among the cases. About one in six is a line end,
    // and nothing closes the last line, so texts come both with and without a final end.
    for (std::size_t n = random() % 300; n-- > 0;) {
        text += random() % 6 == 0 ? std::string(lineEnd) : pieces[random() % pieces.size()];
    }
    return text;
}

LineOptions RandomOptions(std::mt19937& random) {
    LineOptions options = RandomKeyCut(random, true);
    // Of the four kinds, 0 is a plain search, 1 and 2 fold, and 3 is a regular expression that
    // folds as well. Half of the draws are thus folded literals.
    const std::uint32_t kind = random() % 4;
    options.ignoreCase = kind != 0;
    options.regularExpression = kind == 3;
    return options;
}

// The pieces and line ends of the random texts in one encoding.
struct RandomEncoding {
    TextEncoding encoding;
    std::vector<std::string> pieces;
    std::vector<std::string> lineEnds;
};

std::vector<std::string> Utf16PiecesIn(TextEncoding encoding) {
    std::vector<std::string> pieces;
    for (const std::u16string& piece : Utf16Pieces) pieces.push_back(Utf16Bytes(piece, encoding));
    return pieces;
}

RandomEncoding Utf16Random(TextEncoding encoding) {
    // The line ends are encoded like the pieces, LF being 0A 00 or 00 0A, so that they fall on
    // whole units of the text. NUL is built by count because a view of the literal u"\0" would be
    // empty.
    return {encoding,
            Utf16PiecesIn(encoding),
            {Utf16Bytes(u"\r\n", encoding), Utf16Bytes(u"\n", encoding),
             Utf16Bytes(std::u16string(1, u'\0'), encoding)}};
}

// Random texts in the encodings by turns, each filtered by forms and literally: how many had
// bytes to look for, where the two are held to each other.
int RandomRounds(const std::vector<RandomEncoding>& encodings, int rounds) {
    const std::u16string searches[] = {u"あ",   u"ア", u"ｱ",  u"a",      u"Ａ",  u"が",
                                       u"かな", u"ｶﾞ", u"ー", u"あある", u"、a", u"7"};
    const std::u16string patterns[] = {u"あ", u"^ア", u"a.$", u"がa?"};
    const MatchMode modes[] = {MatchMode::Contains, MatchMode::Prefix, MatchMode::Suffix,
                               MatchMode::Exact};
    const std::size_t partSizes[] = {1, 5, 40, std::size_t{1} << 20};
    // The seed is fixed, so a round named in a failure comes out the same on the next run. All
    // choices draw on this one generator, so one draw added or removed changes every later round.
    std::mt19937 random(32);
    int looked = 0;
    for (int round = 0; round < rounds; ++round) {
        // The encodings alternate by round number instead of being drawn, which gives each an
        // equal share: 1,000 rounds each for three encodings in 3,000.
        const RandomEncoding& in = encodings[static_cast<std::size_t>(round) % encodings.size()];
        const std::string& lineEnd = in.lineEnds[random() % in.lineEnds.size()];
        const std::string text = RandomText(random, in.pieces, lineEnd);
        // Braced initialisers are evaluated from left to right, so the options, the mode and the
        // choice to keep or delete take their draws in a set order.
        Filtering f{RandomOptions(random), in.encoding, u"", modes[random() % 4],
                    random() % 2 == 0};
        // Both arrays hold the same string type, so the conditional yields an element itself and
        // the view stays valid for the whole round. With arrays of different types it would yield
        // a temporary, and the view would dangle after this statement.
        f.search = f.options.regularExpression ? patterns[random() % std::size(patterns)]
                                               : searches[random() % std::size(searches)];
        // The patterns carry their own anchors, ^ and $, so the drawn mode is replaced.
        if (f.options.regularExpression) f.mode = MatchMode::Contains;
        if (!OptionFilter(f.options, f.encoding, f.search, f.mode, f.keepMatching)
                 .LooksForForms()) {
            continue;
        }
        // Counted only past the check above, so the callers can tell that enough rounds compared
        // anything at all.
        ++looked;
        const std::size_t bytesPerPart = partSizes[random() % std::size(partSizes)];
        EXPECT_EQ(Found(text, lineEnd, f, bytesPerPart), Literally(text, lineEnd, f))
            << "round " << round << " parts of " << bytesPerPart;
        // Stops at the first difference instead of repeating it for the remaining rounds. The
        // count returned is then short, so the caller's lower bound can fail along with it.
        if (testing::Test::HasFailure()) break;
    }
    return looked;
}

TEST(FormLineFilterTest, RandomTextsGiveWhatDecidingEveryLineGives) {
    // The NUL is built by count because "\0" would convert to an empty string, and an empty line
    // end would keep the reference's loop from ever moving on.
    const std::vector<std::string> lineEnds = {"\r\n", "\n", std::string(1, '\0')};
    std::vector<std::string> ansiPieces = CodePage932Pieces;
    // Needed for the search "、a" to have text to match. Its trail byte 41 is also the letter A,
    // which a folded search for "a" must not take for one.
    ansiPieces.push_back("\x81\x41");  // 、
    std::vector<std::string> utf8Pieces = Utf8Pieces;
    utf8Pieces.push_back("、");
    // Most rounds have bytes to look for: the filter is held to the literal one there.
    EXPECT_GT(RandomRounds({{Ansi, ansiPieces, lineEnds}, {Utf8, utf8Pieces, lineEnds}}, 1500),
              1000);
}

TEST(FormLineFilterTest, RandomEucJpAndUtf16TextsGiveWhatDecidingEveryLineGives) {
    const std::vector<std::string> lineEnds = {"\r\n", "\n", std::string(1, '\0')};
    // Only folded searches of the kana and the like have few enough forms, and neither a plain
    // search nor a regular expression looks for forms in these encodings.
    const int looked = RandomRounds(
        {{EucJp, EucJpPieces, lineEnds}, Utf16Random(Utf16Le), Utf16Random(Utf16Be)}, 3000);
    // About half of the 3,000 rounds draw a folded literal, the only kind that can count here, and
    // some of those have too many forms. The bound lies well below that half, yet fails if the
    // search by forms stops being used.
    EXPECT_GT(looked, 600);
}

}  // namespace
}  // namespace tavisk
