// SPDX-License-Identifier: MIT
// The command-line tool's options on a document's bytes: one table per option, with its edges.
#include <gtest/gtest.h>

#include <algorithm>
#include <bitset>
#include <cctype>
#include <span>
#include <string>
#include <vector>

#include "core/ansi.h"
#include "core/document_form.h"
#include "core/euc_jp.h"
#include "core/fold_producers.h"
#include "core/folded_text.h"
#include "core/key_regex.h"
#include "core/key_selection.h"
#include "core/line_command_on_bytes.h"
#include "core/numeric_key.h"
#include "core/utf8.h"
#include "tests/common/row_name.h"
#include "tests/core/icu_fold.h"

namespace tavisk {
namespace {

// Runs the line commands with one option or a few at a time on small literal documents, and checks
// the parts beneath them on their own. The tables are value-parameterized: a struct is one row, a
// TEST_P body checks it, and the INSTANTIATE blocks list the rows, several blocks sharing one
// body. Sort and filter rows go through RunWithOptions, which runs the whole engine in memory; the
// other tables call key cutting, number reading, folding, producer forms or pattern reading
// directly. Small builders such as Columns, Stable and Zero make the options and can be nested.
constexpr DocumentForm Utf8Lf{TextEncoding::Utf8, false, LineBreak::Lf};
constexpr DocumentForm CodePage932Lf{TextEncoding::CodePage932, false, LineBreak::Lf};
constexpr DocumentForm Utf16LeLf{TextEncoding::Utf16Le, false, LineBreak::Lf};
// The mark is part of the document's bytes: rows in this form write "\xff\xfe" themselves, in
// front of what Utf16Le gives.
constexpr DocumentForm Utf16LeBomLf{TextEncoding::Utf16Le, true, LineBreak::Lf};
constexpr DocumentForm EucJpLf{TextEncoding::EucJp, false, LineBreak::Lf};

// The bytes of a text in UTF-16LE, with no byte-order mark.
std::string Utf16Le(std::u16string_view text) { return EncodeDocument(text, Utf16LeLf); }

// Collects the engine's pieces into one string in the order they are delivered. The document is
// taken by value because the engine wants a writable span, while the rows are constant. Sort rows
// can leave out search text and mode.
std::string RunWithOptions(std::string bytes, const LineOptions& options, LineCommand command,
                           std::u16string_view searchText = {},
                           MatchMode mode = MatchMode::Contains,
                           const DocumentForm& form = Utf8Lf) {
    std::string result;
    WriteLineCommandOnBytes(
        std::span<char>(bytes), options, command, searchText, mode,
        [&](std::string_view piece) { result += piece; }, {}, BytesCommandTuning{3, 2}, form);
    return result;
}

// Both ends count from 1 and are included, so Columns(2, 2) is one column. The fields stay unset,
// which leaves the key to the columns.
LineOptions Columns(std::int32_t first, std::int32_t last) {
    LineOptions options;
    options.columns = {first, last};
    return options;
}

// With no last field given the key runs from the first field to the end of the line, separators
// included.
LineOptions Fields(char32_t separator, std::int32_t first, std::int32_t last = ToLineEnd) {
    LineOptions options;
    options.fields = KeyFields{separator, first, last};
    return options;
}

// --- Keys by columns and by fields ---------------------------------------------------------

struct KeyCase {
    // Handed through RowName to name the test; the names within one suite must differ, or the test
    // library refuses them.
    const char* name;
    LineOptions options;
    TextEncoding encoding;
    std::string line;    // bytes in the encoding
    std::u16string key;  // decoded
};

class KeyTest : public testing::TestWithParam<KeyCase> {};

TEST_P(KeyTest, CutsTheKey) {
    const KeyCase& row = GetParam();
    // The selection object is gone after this statement. The key may be used further because it is
    // a view of the row's own line, which the next two assertions check, for empty keys as well.
    const std::string_view bytes = KeySelection(row.options, row.encoding).KeyOf(row.line);
    ASSERT_GE(bytes.data(), row.line.data());
    ASSERT_LE(bytes.data() + bytes.size(), row.line.data() + row.line.size());
    // One unit per byte is room enough: in these encodings no sequence decodes to more units than
    // it has bytes. DecodeKeyInto gives the end of what it wrote, and the string is cut back to
    // that.
    std::u16string key(bytes.size(), u'\0');
    key.resize(
        static_cast<std::size_t>(DecodeKeyInto(bytes, row.encoding, key.data()) - key.data()));
    EXPECT_EQ(key, row.key);
}

// In code page 932 a column is a byte. "あいう" is 82 A0 82 A2 82 A4, so columns 1 to 3 are あ and a
// lone 82, which decodes to 0xDC82. "アいう" starts 83 41, so column 2 reads the trail byte 41 as
// "A". In UTF-8 a column is a cell and half characters are left out: columns 1 to 3 hold just あ,
// and é is one cell although it is two bytes.
INSTANTIATE_TEST_SUITE_P(
    Columns, KeyTest,
    testing::Values(
        KeyCase{"code page 932 range ending inside a full-width character keeps its lead byte",
                Columns(1, 3), TextEncoding::CodePage932, EncodeAnsi(u"あいう"), u"あ\xDC82"},
        KeyCase{"code page 932 range starting on a trail byte reads it on its own", Columns(2, 5),
                TextEncoding::CodePage932, EncodeAnsi(u"アいう"), u"A\x3044\xDC82"},
        KeyCase{"code page 932 range of whole characters", Columns(3, 4), TextEncoding::CodePage932,
                EncodeAnsi(u"漢字かな"), u"字"},
        KeyCase{"UTF-8 range ending inside a two-cell character leaves it out", Columns(1, 3),
                TextEncoding::Utf8, "あいう", u"あ"},
        KeyCase{"UTF-8 range starting inside a two-cell character starts after it", Columns(2, 5),
                TextEncoding::Utf8, "あいう", u"い"},
        KeyCase{"UTF-8 range after one-cell characters of two bytes", Columns(2, 3),
                TextEncoding::Utf8, "éèêë", u"èê"},
        KeyCase{"M past the end of the line runs to its end", Columns(2, 100), TextEncoding::Utf8,
                "abc", u"bc"},
        KeyCase{"N past the end of the line is empty", Columns(5, 9), TextEncoding::CodePage932,
                "abc", u""},
        KeyCase{"N- runs to the end of the line", Columns(3, ToLineEnd), TextEncoding::Utf8,
                "abcdef", u"cdef"},
        KeyCase{"a one-column range", Columns(2, 2), TextEncoding::CodePage932, "abc", u"b"}),
    RowName<KeyCase>);

// In the row for a byte inside a character, 83 5C is one character whose second byte equals the
// backslash; the next backslash is the first separator, so field 2 is "a". In the last row the
// line holds a question mark: a separator that was replaced by "?" on encoding would split it and
// give "a". An empty field and a missing one both give an empty key.
INSTANTIATE_TEST_SUITE_P(
    Fields, KeyTest,
    testing::Values(
        KeyCase{"a field that is empty", Fields(U'\t', 2, 2), TextEncoding::Utf8, "a\t\tc", u""},
        KeyCase{"fewer fields than N", Fields(U'\t', 3), TextEncoding::Utf8, "a\tb", u""},
        KeyCase{"fewer fields than M runs to the end", Fields(U'\t', 1, 5), TextEncoding::Utf8,
                "a\tb", u"a\tb"},
        KeyCase{"separators between the fields are kept", Fields(U',', 2, 3), TextEncoding::Utf8,
                "a,b,c,d", u"b,c"},
        KeyCase{"N alone runs to the end of the line", Fields(U',', 2), TextEncoding::Utf8,
                "a,b,c,d", u"b,c,d"},
        KeyCase{"the last field", Fields(U',', 4, 4), TextEncoding::Utf8, "a,b,c,d", u"d"},
        KeyCase{"a line ending in a separator has an empty last field", Fields(U',', 3, 3),
                TextEncoding::Utf8, "a,b,", u""},
        KeyCase{"a separator byte inside a code page 932 character splits nothing",
                Fields(U'\\', 2, 2), TextEncoding::CodePage932, "\x83\x5C\\a\\b", u"a"},
        KeyCase{"a full-width separator in code page 932", Fields(U'、', 2, 2),
                TextEncoding::CodePage932, EncodeAnsi(u"東京、大阪、名古屋"), u"大阪"},
        KeyCase{"a full-width separator in UTF-8", Fields(U'、', 3), TextEncoding::Utf8,
                "東京、大阪、名古屋", u"名古屋"},
        KeyCase{"a separator that code page 932 cannot hold splits nothing", Fields(U'€', 1, 1),
                TextEncoding::CodePage932, "a?b", u"a?b"}),
    RowName<KeyCase>);

// --- Numeric ------------------------------------------------------------------------------

struct NumberCase {
    const char* name;
    std::u16string smaller;  // or equal
    std::u16string larger;
    int expected;  // CompareNumbers(smaller, larger)
};

class NumberTest : public testing::TestWithParam<NumberCase> {};

TEST_P(NumberTest, ComparesByTheLeadingNumber) {
    const NumberCase& row = GetParam();
    const LeadingNumber a = LeadingNumberOf(row.smaller);
    const LeadingNumber b = LeadingNumberOf(row.larger);
    EXPECT_EQ(CompareNumbers(a, b), row.expected);
    // The swapped comparison must give exactly the negated result, so CompareNumbers has to return
    // -1, 0 or 1 and not just any negative or positive value.
    EXPECT_EQ(CompareNumbers(b, a), -row.expected);
    PackedNumber pa, pb;
    // Packing reports false for a number it cannot hold, and the packed values may be read only
    // when both succeed. Where they do, their own order must agree with CompareNumbers.
    if (PackNumber(a, pa) && PackNumber(b, pb)) {
        EXPECT_EQ(pa < pb, row.expected < 0);
        EXPECT_EQ(pa == pb, row.expected == 0);
    }
    // Read from the bytes of either encoding, where the number fits a code.
    for (const TextEncoding encoding : {TextEncoding::CodePage932, TextEncoding::Utf8}) {
        // Encodes a row's text for the encoding under test, so full-width digits and signs are
        // read from two bytes in one and three in the other.
        const auto bytes = [&](const std::u16string& text) {
            return encoding == TextEncoding::Utf8 ? EncodeUtf8(text) : EncodeAnsi(text);
        };
        NumberCode ca, cb;
        // Rows with a number too long for a code skip these two checks; CompareNumbers above has
        // already been held to the expected order.
        if (NumberCodeOf(bytes(row.smaller), encoding, ca) &&
            NumberCodeOf(bytes(row.larger), encoding, cb)) {
            EXPECT_EQ(ca < cb, row.expected < 0) << static_cast<int>(encoding);
            EXPECT_EQ(ca == cb, row.expected == 0) << static_cast<int>(encoding);
        }
    }
}

// The limits count digits that matter: zeros before the whole part and after the fraction are
// free. 19 nines fit even behind three zeros and a minus.
TEST(NumberCode, HoldsNineteenWholeAndEighteenFractionDigits) {
    NumberCode code;
    EXPECT_TRUE(NumberCodeOf("9999999999999999999.999999999999999999", TextEncoding::Utf8, code));
    EXPECT_TRUE(
        NumberCodeOf("-0009999999999999999999.5000000000000000000000", TextEncoding::Utf8, code));
    // Three zeros and then 20 nines: one digit over, where the line before had 19.
    EXPECT_FALSE(NumberCodeOf("-00099999999999999999999", TextEncoding::Utf8, code));
    EXPECT_FALSE(NumberCodeOf("10000000000000000000", TextEncoding::Utf8, code));
    EXPECT_FALSE(NumberCodeOf("0.1234567890123456789", TextEncoding::Utf8, code));
    // Eighteen fraction digits and three zeros, which do not count; the line before has nineteen
    // digits that do.
    EXPECT_TRUE(NumberCodeOf("0.123456789012345678000", TextEncoding::Utf8, code));
}

// A key without digits counts as 0, so "x" is above "-1" and "-" equals "0.0". Reading stops at
// the first character that does not fit: "3abc" and "3.0e9" are both 3, and "1.2.3" is 1.2.
// Fractions compare digit by digit, so 1.09 is below 1.1. In the long fraction row the two first
// differ at the twentieth digit, 0 against 1, and the shorter text is the larger number.
INSTANTIATE_TEST_SUITE_P(
    Rows, NumberTest,
    testing::Values(
        NumberCase{"more digits are more", u"9", u"10", -1},
        NumberCase{"a minus sign", u"-5", u"3", -1},
        NumberCase{"a greater negative is smaller", u"-10", u"-9", -1},
        NumberCase{"a full-width minus", u"－５", u"-5", 0},
        NumberCase{"full-width digits", u"１２", u"12", 0},
        NumberCase{"leading zeros", u"007", u"7", 0},
        NumberCase{"a point with no whole digits", u".5", u"1", -1},
        NumberCase{"a point with no whole digits is above 0", u"0", u".5", -1},
        NumberCase{"a full-width point", u"1．5", u"1.5", 0},
        NumberCase{"trailing zeros of the fraction", u"1.50", u"1.5", 0},
        NumberCase{"fraction digits compare one by one", u"1.09", u"1.1", -1},
        NumberCase{"no digits count as 0", u"abc", u"0", 0},
        NumberCase{"minus 0 is 0", u"-0", u"", 0},
        NumberCase{"a minus alone is 0", u"-", u"0.0", 0},
        NumberCase{"no digits are above a negative", u"-1", u"x", -1},
        NumberCase{"blanks before the number", u" \t\u300012", u"12", 0},
        NumberCase{"a blank after the minus ends the number", u"- 5", u"0", 0},
        NumberCase{"what follows the number is not read", u"3abc", u"3.0e9", 0},
        NumberCase{"a second point ends the number", u"1.2.3", u"1.2", 0},
        NumberCase{"more than 19 digits", u"9999999999999999999", u"10000000000000000000000", -1},
        NumberCase{"more than 19 digits negative", u"-10000000000000000000000",
                   u"-9999999999999999999", -1},
        NumberCase{"a long fraction", u"0.12345678901234567890123", u"0.12345678901234567891", -1}),
    RowName<NumberCase>);

struct SortCase {
    const char* name;
    LineOptions options;
    LineCommand command;
    std::string input;
    std::string expected;
    // Stands last with a default, so that UTF-8 rows can leave it out.
    DocumentForm form = Utf8Lf;
};

// Shared by the Numeric, Stable, Unique and ZeroTerminated rows.
class SortTest : public testing::TestWithParam<SortCase> {};

TEST_P(SortTest, GivesTheLinesInOrder) {
    const SortCase& row = GetParam();
    // Compares whole documents, so a line break lost or added at the end fails a row as surely as
    // a wrong order.
    EXPECT_EQ(
        RunWithOptions(row.input, row.options, row.command, {}, MatchMode::Contains, row.form),
        row.expected);
}

// Starts from fresh options and takes none, unlike the builders after it, so it has to stand
// innermost, as in Unique(Numeric()).
LineOptions Numeric() {
    LineOptions options;
    options.numeric = true;
    return options;
}
// Takes the options by value and returns them with one flag more; whatever the inner builder set
// is kept.
LineOptions Stable(LineOptions options = {}) {
    options.stable = true;
    return options;
}
LineOptions Unique(LineOptions options = {}) {
    options.unique = true;
    return options;
}

// No two lines of a row compare equal, because these sorts are not stable and equal lines would
// have no promised order. Equal numbers fall back on the text, which puts "1 a" before "1 b". "x"
// counts as 0 and so lands between -3 and .5. In the row of long numbers, 7 fits a code and the
// others, with 20 or 21 whole digits, do not, so both kinds are compared with each other.
INSTANTIATE_TEST_SUITE_P(
    Numeric, SortTest,
    testing::Values(
        SortCase{"numbers in their order", Numeric(), LineCommand::SortAscending, "10\n100\n2\n9\n",
                 "2\n9\n10\n100\n"},
        SortCase{"signs, full-width digits, a point and no digits", Numeric(),
                 LineCommand::SortAscending, "１０\n-3\n.5\nx\n－４\n2\n",
                 "－４\n-3\nx\n.5\n2\n１０\n"},
        SortCase{"descending", Numeric(), LineCommand::SortDescending, "2\n10\n-1\n",
                 "10\n2\n-1\n"},
        SortCase{"equal numbers compare as the plain sort does", Numeric(),
                 LineCommand::SortAscending, "1 b\n1 a\n0 z\n1 c\n", "0 z\n1 a\n1 b\n1 c\n"},
        SortCase{"the number of the key, not of the line",
                 [] {
                     // Numeric() cannot be laid over Fields(), so the flag is set by hand. The
                     // line "c," has an empty second field, which counts as 0 and sorts first.
                     LineOptions options = Fields(U',', 2, 2);
                     options.numeric = true;
                     return options;
                 }(),
                 LineCommand::SortAscending, "a,10\nb,9\nc,\n", "c,\nb,9\na,10\n"},
        SortCase{"whole numbers that differ in every digit of their code", Numeric(),
                 LineCommand::SortAscending,
                 "-4000000000000000000\n3\n-5\n4000000000000000000\n0\n2048\n2047\n",
                 "-4000000000000000000\n-5\n0\n3\n2047\n2048\n4000000000000000000\n"},
        SortCase{"numbers too long for a code compare as decimal texts", Numeric(),
                 LineCommand::SortAscending,
                 "100000000000000000000\n99999999999999999999.5\n-100000000000000000000\n7\n",
                 "-100000000000000000000\n7\n99999999999999999999.5\n100000000000000000000\n"},
        SortCase{"code page 932 full-width numbers", Numeric(), LineCommand::SortAscending,
                 EncodeAnsi(u"１０\n９\n－１\n"), EncodeAnsi(u"－１\n９\n１０\n"), CodePage932Lf}),
    RowName<SortCase>);

// Columns 5 to 9 of one-letter lines are empty, so all keys are equal and the input must come back
// unchanged, in descending order too: equal lines are not reversed. In "B, ａ, A, b, a" the three
// forms of a tie and keep their order, as do both forms of b. The UTF-16 row has the keys b, a, b,
// a and gives ya, wa, xb, zb.
INSTANTIATE_TEST_SUITE_P(
    Stable, SortTest,
    testing::Values(SortCase{"all keys equal keep their order", Stable(Columns(5, 9)),
                             LineCommand::SortAscending, "c\na\nb\nd\n", "c\na\nb\nd\n"},
                    SortCase{"all keys equal keep their order descending", Stable(Columns(5, 9)),
                             LineCommand::SortDescending, "c\na\nb\nd\n", "c\na\nb\nd\n"},
                    SortCase{"case and width variants keep their order", Stable(),
                             LineCommand::SortAscending, "B\nａ\nA\nb\na\n", "ａ\nA\na\nB\nb\n"},
                    SortCase{"descending keeps input order among equals", Stable(),
                             LineCommand::SortDescending, "B\nａ\nA\nb\na\n", "B\nb\nａ\nA\na\n"},
                    SortCase{"equal numbers with equal keys keep their order", Stable(Numeric()),
                             LineCommand::SortAscending, "2 X\n1 b\n2 x\n1 B\n",
                             "1 b\n1 B\n2 X\n2 x\n"},
                    SortCase{"a last line without a break", Stable(), LineCommand::SortAscending,
                             "b\na", "a\nb"},
                    SortCase{"a column to the end beyond every line keeps the input order",
                             Stable(Columns(9, ToLineEnd)), LineCommand::SortDescending,
                             "c\na\nb\nd", "c\na\nb\nd"},
                    SortCase{"UTF-16 equal keys keep their order", Stable(Columns(2, ToLineEnd)),
                             LineCommand::SortAscending, Utf16Le(u"xb\nya\nzb\nwa\n"),
                             Utf16Le(u"ya\nwa\nxb\nzb\n"), Utf16LeLf}),
    RowName<SortCase>);

// Of lines with equal keys the first in the input stays, in either direction. Lines are judged by
// key alone: "1 b" and "3 b" are one from column 3 on. For numbers, "1" and "１" are equal in
// number and in text, while "01" has the same number but a different text and so stays, ahead of
// "1". In the code page 932 row the full-width digit takes two bytes, which puts the letter at
// column 3.
INSTANTIATE_TEST_SUITE_P(
    Unique, SortTest,
    testing::Values(
        SortCase{"case and width variants keep the first in the input", Unique(),
                 LineCommand::SortAscending, "banana\nAPPLE\nａｐｐｌｅ\napple\n",
                 "APPLE\nbanana\n"},
        SortCase{"descending keeps the first in the input", Unique(), LineCommand::SortDescending,
                 "apple\nbanana\nAPPLE\n", "banana\napple\n"},
        SortCase{"kana variants are one", Unique(), LineCommand::SortAscending, "カナ\nかな\nｶﾅ\n",
                 "カナ\n"},
        SortCase{"equal keys of different lines", Unique(Columns(3, ToLineEnd)),
                 LineCommand::SortAscending, "1 b\n2 a\n3 b\n", "2 a\n1 b\n"},
        SortCase{"empty keys are equal", Unique(Columns(9, 9)), LineCommand::SortAscending,
                 "x\ny\n", "x\n"},
        SortCase{"the last line kept keeps the document's last break", Unique(),
                 LineCommand::SortAscending, "b\na\nb", "a\nb"},
        SortCase{"unique numbers", Unique(Numeric()), LineCommand::SortAscending, "1\n01\n１\n2\n",
                 "01\n1\n2\n"},
        SortCase{"a column to the end beyond every line keeps the first line",
                 Unique(Columns(9, ToLineEnd)), LineCommand::SortDescending, "x\ny\nz", "x"},
        SortCase{"code page 932 keys after a full-width character", Unique(Columns(3, ToLineEnd)),
                 LineCommand::SortAscending, EncodeAnsi(u"１b\n２a\n３b\n"),
                 EncodeAnsi(u"２a\n１b\n"), CodePage932Lf},
        SortCase{"UTF-16 equal keys keep the first in the input", Unique(Columns(2, ToLineEnd)),
                 LineCommand::SortDescending, Utf16Le(u"xb\nya\nzb\nwa\n"), Utf16Le(u"xb\nya\n"),
                 Utf16LeLf}),
    RowName<SortCase>);

// --- Folded matching ----------------------------------------------------------------------

struct FoldCase {
    const char* name;
    std::u16string text;
    std::u16string folded;
};

// Literal samples of the folding; the exhaustive test after the rows compares it with ICU's.
class FoldTest : public testing::TestWithParam<FoldCase> {};

TEST_P(FoldTest, FoldsCaseWidthAndKana) {
    EXPECT_EQ(FoldedText(GetParam().text), GetParam().folded);
}

// Folding can change the length either way: ß becomes two letters and ㍻ two ideographs, while ｶ
// with its mark becomes the single が. Where no composed kana exists the half-width mark turns into
// the combining one and stays behind its kana, as in ｱﾞ. The prolonged sound mark and katakana
// such as ヷ are left as they are.
INSTANTIATE_TEST_SUITE_P(
    Rows, FoldTest,
    testing::Values(FoldCase{"full-width capitals", u"ＡＰＰＬＥ", u"apple"},
                    FoldCase{"half-width katakana", u"ｶﾅ", u"かな"},
                    FoldCase{"katakana", u"カナ", u"かな"},
                    FoldCase{"a half-width voiced mark joins its kana", u"ｶﾞｷﾞ", u"がぎ"},
                    FoldCase{"a combining voiced mark joins its kana", u"カ\u3099", u"が"},
                    FoldCase{"full case folding", u"Straße", u"strasse"},
                    FoldCase{"compatibility forms", u"①㍻", u"1平成"},
                    FoldCase{"ideographs and hiragana stay", u"東京かな", u"東京かな"},
                    FoldCase{"katakana without a hiragana stay", u"ヷヺー", u"ヷヺー"},
                    FoldCase{"the empty text", u"", u""},
                    FoldCase{"a half-width kana without a composed form keeps its mark", u"ｱﾞｲﾟ",
                             u"あ\u3099い\u309A"},
                    FoldCase{"a half-width mark after a full-width kana joins it", u"カﾞ", u"が"},
                    FoldCase{"a lone half-width mark", u"ﾞa", u"\u3099a"},
                    FoldCase{"the ideographic space and brackets", u"「東京」\u3000ー",
                             u"「東京」 ー"}),
    RowName<FoldCase>);

TEST(FoldedText, EveryCodePage932CharacterAndMarkAfterItFoldsAsIcuFolds) {
    // Half-width, combining and full-width voicing marks. A mark can merge with the character
    // before it, so folding one character at a time would not show these cases.
    const char16_t marks[] = {u'ﾞ', u'ﾟ', u'\u3099', u'\u309A', u'゛'};
    for (unsigned lead = 0; lead < 0x100; ++lead) {
        // Bytes below 0x80 and from 0xA0 to 0xDF are taken as characters by themselves, so the
        // trail loop runs once for them; other values of lead are paired with all 256 second
        // bytes. The test two lines down must split the bytes the same way.
        for (unsigned trail = 0;
             trail < (lead < 0x80 || (lead >= 0xA0 && lead < 0xE0) ? 1u : 0x100u); ++trail) {
            std::string bytes(1, static_cast<char>(lead));
            if (lead >= 0x80 && !(lead >= 0xA0 && lead < 0xE0)) bytes += static_cast<char>(trail);
            // Pairs that are no character are decoded and compared like the rest, so the folding
            // is also held to ICU's on what broken input decodes to.
            const std::u16string c = DecodeAnsi(bytes);
            ASSERT_EQ(FoldedText(c), IcuFold(c)) << std::hex << lead << " " << trail;
            for (const char16_t mark : marks) {
                const std::u16string marked = c + mark;
                ASSERT_EQ(FoldedText(marked), IcuFold(marked)) << std::hex << lead << " " << trail;
            }
        }
    }
}

// The forms a line must hold are every form that brings the letter in: any key of code page
// 932 characters and marks whose fold holds the letter has one of them.
TEST(FoldProducers, EveryCodePage932TextThatFoldsToTheLetterHoldsOneOfItsForms) {
    // The letters cover Latin, a digit, plain and voiced kana, the sound mark, an ideograph and
    // the blank that the ideographic space folds to.
    const std::u16string letters[] = {u"a",  u"1",  u"あ", u"か", u"が",
                                      u"ぱ", u"ー", u"東", u"ゔ", u" "};
    // The empty string tries the character alone, and "x" stands for an ordinary neighbour that
    // joins nothing.
    const std::u16string marks[] = {u"", u"ﾞ", u"ﾟ", u"\u3099", u"x"};
    for (const std::u16string& letter : letters) {
        // The limit is set high so that the list is not given up for its length: FoldProducerForms
        // returns no forms when there are too many, and the assertion below would stop the test.
        const std::vector<std::string> forms =
            FoldProducerForms(letter, TextEncoding::CodePage932, 1000);
        ASSERT_FALSE(forms.empty());
        for (unsigned lead = 0; lead < 0x100; ++lead) {
            for (unsigned trail = 0x40; trail < 0x100; ++trail) {
                std::string bytes(1, static_cast<char>(lead));
                const std::u16string alone = DecodeAnsi(bytes);
                // A byte that is a character by itself decodes to one unit outside 0xDC80 to
                // 0xDCFF. A lead byte without its trail decodes into that range, and so gets a
                // second byte.
                const bool single = alone.size() == 1 && (alone[0] < 0xDC80 || alone[0] > 0xDCFF);
                if (!single) bytes += static_cast<char>(trail);
                for (const std::u16string& mark : marks) {
                    const std::string text = bytes + EncodeAnsi(mark);
                    // A text whose fold lacks the letter says nothing about the forms and is
                    // passed over. The rule runs one way: a form may also stand in texts that do
                    // not fold to the letter.
                    if (FoldedText(DecodeAnsi(text)).find(letter) == std::u16string::npos) continue;
                    // The forms are looked for as bytes anywhere in the encoded text, without
                    // regard to where characters start.
                    const bool held = std::any_of(forms.begin(), forms.end(), [&](const auto& f) {
                        return text.find(f) != std::string::npos;
                    });
                    ASSERT_TRUE(held) << std::hex << lead << " " << trail;
                }
                // A single-byte character does not use the trail byte, so further rounds of the
                // loop would repeat the same text.
                if (single) break;
            }
        }
    }
}

struct ProducerCase {
    const char* name;
    std::u16string folded;
    TextEncoding encoding;
    std::vector<std::string> someForms;  // among those given
    // The limit handed to FoldProducerForms; rows lower it to force the case where no forms come
    // back.
    std::size_t most;
    bool none;  // more than `most` (UTF-8: more starts than twice that): no forms
};

class FoldProducerTest : public testing::TestWithParam<ProducerCase> {};

TEST_P(FoldProducerTest, GivesTheFormsOfTheFirstLetter) {
    const ProducerCase& row = GetParam();
    const std::vector<std::string> forms = FoldProducerForms(row.folded, row.encoding, row.most);
    // Checks both ways: a row marked none must get an empty list, and any other must get at least
    // one form.
    EXPECT_EQ(forms.empty(), row.none);
    for (const std::string& form : row.someForms) {
        // Looks for the row's forms among those returned. More may be there, so a row need not
        // list them all.
        EXPECT_NE(std::find(forms.begin(), forms.end(), form), forms.end()) << form;
    }
}

// Forms are those of the first letter alone: か for "かな". The voiced が lists plain か as well, since
// a mark after it makes が. In UTF-8 a long list shrinks to shared first bytes, such as E3 8E for
// three-byte characters. UTF-16 forms are in the byte order of the encoding: あ, U+3042, is 42 30
// or 30 42. U+1F200 is D83C DE00, and its bytes include a zero, so that string is built with its
// length.
INSTANTIATE_TEST_SUITE_P(
    Rows, FoldProducerTest,
    testing::Values(
        ProducerCase{"a letter in code page 932",
                     u"apple",
                     TextEncoding::CodePage932,
                     {"a", "A", EncodeAnsi(u"ａ"), EncodeAnsi(u"Ａ")},
                     16,
                     false},
        ProducerCase{"kana in code page 932",
                     u"かな",
                     TextEncoding::CodePage932,
                     {EncodeAnsi(u"か"), EncodeAnsi(u"カ"), EncodeAnsi(u"ｶ"), EncodeAnsi(u"が")},
                     16,
                     false},
        ProducerCase{"kana in UTF-8, circled forms too",
                     u"あ",
                     TextEncoding::Utf8,
                     {"あ", "ア", "ｱ", "㋐"},
                     16,
                     false},
        ProducerCase{"a voiced kana brings in its plain kana",
                     u"が",
                     TextEncoding::Utf8,
                     {"か", "カ", "ｶ", "が", "ガ"},
                     16,
                     false},
        ProducerCase{"too many UTF-8 forms are given by their starts",
                     u"a",
                     TextEncoding::Utf8,
                     {"a", "A", "ａ", "Ａ", "\xC3", "\xE3\x8E"},
                     16,
                     false},
        ProducerCase{"kana in EUC-JP, half-width forms too",
                     u"あ",
                     TextEncoding::EucJp,
                     {EncodeEucJp(u"あ"), EncodeEucJp(u"ア"), EncodeEucJp(u"ｱ")},
                     16,
                     false},
        ProducerCase{"kana in UTF-16LE, a unit each",
                     u"あ",
                     TextEncoding::Utf16Le,
                     {"\x42\x30", "\xa2\x30", "\x71\xff"},
                     16,
                     false},
        ProducerCase{"kana in UTF-16BE, the other byte first",
                     u"あ",
                     TextEncoding::Utf16Be,
                     {"\x30\x42", "\x30\xa2", "\xff\x71"},
                     16,
                     false},
        ProducerCase{"a squared word beyond the basic plane is its two units",
                     u"ほか",
                     TextEncoding::Utf16Le,
                     {std::string("\x3c\xd8\x00\xde", 4)},
                     16,
                     false},
        ProducerCase{"too many UTF-8 starts give none", u"a", TextEncoding::Utf8, {}, 8, true},
        ProducerCase{"too many UTF-16 forms give none", u"a", TextEncoding::Utf16Le, {}, 16, true},
        ProducerCase{"too many EUC-JP forms give none", u"a", TextEncoding::EucJp, {}, 4, true},
        ProducerCase{
            "too many code page 932 forms give none", u"a", TextEncoding::CodePage932, {}, 4, true},
        ProducerCase{"the empty text gives none", u"", TextEncoding::Utf8, {}, 16, true}),
    RowName<ProducerCase>);

struct FilterCase {
    const char* name;
    LineOptions options;
    LineCommand command;
    std::u16string searchText;
    MatchMode mode;
    std::string input;
    std::string expected;
    DocumentForm form = Utf8Lf;
};

// Shared by the IgnoreCase, RegularExpression, Columns and ZeroTerminated rows.
class FilterTest : public testing::TestWithParam<FilterCase> {};

TEST_P(FilterTest, KeepsTheLines) {
    const FilterCase& row = GetParam();
    // Lines that are kept must come back with their own bytes and not their folded form, which is
    // why expected texts such as "ＡＰＰＬＥ" stay full-width.
    EXPECT_EQ(
        RunWithOptions(row.input, row.options, row.command, row.searchText, row.mode, row.form),
        row.expected);
}

// Like Stable and Unique, lays one flag over the options given, so it can wrap Columns() or stand
// inside Regex().
LineOptions IgnoreCase(LineOptions options = {}) {
    options.ignoreCase = true;
    return options;
}
// Records end at NUL instead of the form's line break, which then is ordinary text inside a
// record.
LineOptions Zero(LineOptions options = {}) {
    options.zeroTerminated = true;
    return options;
}

LineOptions Regex(LineOptions options = {}) {
    options.regularExpression = true;
    return options;
}

// Search text and key are both folded, so "ＫＡＮＡ" finds "kana". From column 4 on, "abc" has an
// empty key, which matches nothing, not even an empty search text, while "abcd" has the key "d"
// and is found. In the last row an odd byte follows the last whole UTF-16 unit; it belongs to the
// last line and is written out after it.
INSTANTIATE_TEST_SUITE_P(
    IgnoreCase, FilterTest,
    testing::Values(
        FilterCase{"apple finds full-width capitals", IgnoreCase(), LineCommand::ExtractMatches,
                   u"apple", MatchMode::Contains, "ＡＰＰＬＥ\npear\nApple pie\n",
                   "ＡＰＰＬＥ\nApple pie\n"},
        FilterCase{"kana finds half-width and katakana", IgnoreCase(), LineCommand::ExtractMatches,
                   u"かな", MatchMode::Contains, "ｶﾅ\nカナ\n仮名\nかな\n", "ｶﾅ\nカナ\nかな\n"},
        FilterCase{"the search text is folded too", IgnoreCase(), LineCommand::ExtractMatches,
                   u"ＫＡＮＡ", MatchMode::Exact, "kana\nKana\nkanas\n", "kana\nKana\n"},
        FilterCase{"delete keeps the others", IgnoreCase(), LineCommand::DeleteMatches, u"A",
                   MatchMode::Prefix, "abc\nxa\nAbc\n", "xa\n"},
        FilterCase{"an empty key matches nothing", IgnoreCase(Columns(4, ToLineEnd)),
                   LineCommand::ExtractMatches, u"", MatchMode::Contains, "abc\nabcd\n", "abcd\n"},
        FilterCase{"code page 932 keys are folded", IgnoreCase(), LineCommand::ExtractMatches,
                   u"ｶﾅ", MatchMode::Suffix, EncodeAnsi(u"カナ\nかなa\nａかな\n"),
                   EncodeAnsi(u"カナ\nａかな\n"), CodePage932Lf},
        FilterCase{"EUC-JP keys are folded", IgnoreCase(), LineCommand::ExtractMatches, u"かな",
                   MatchMode::Contains, EncodeEucJp(u"カナ\n仮名\nｶﾅ\nかな\n"),
                   EncodeEucJp(u"カナ\nｶﾅ\nかな\n"), EucJpLf},
        FilterCase{"a UTF-16 file keeps its byte-order mark", IgnoreCase(),
                   LineCommand::DeleteMatches, u"かな", MatchMode::Prefix,
                   "\xff\xfe" + Utf16Le(u"カナ\nxかな\nｶﾅ\n"), "\xff\xfe" + Utf16Le(u"xかな\n"),
                   Utf16LeBomLf},
        FilterCase{"a UTF-16 file's odd last byte stays with its last line", IgnoreCase(),
                   LineCommand::ExtractMatches, u"かな", MatchMode::Contains,
                   Utf16Le(u"カナ\nx\nｶﾅ") + "A", Utf16Le(u"カナ\nｶﾅ") + "A", Utf16LeLf}),
    RowName<FilterCase>);

// Anchors stand at the ends of the key, not of the line. With columns 3 to 4, "ab東x" has the key 東
// and matches "^東$", while in "abc東" the ideograph fills cells 4 and 5 and is cut off. The bytes
// ED 40 and FA 5C both decode to 纊, so a search for one encoded form alone would lose a line. In
// "アx", 83 41 78, column 2 starts at 41, which reads as "A".
INSTANTIATE_TEST_SUITE_P(
    RegularExpression, FilterTest,
    testing::Values(
        FilterCase{"found anywhere in the key", Regex(), LineCommand::ExtractMatches, u"[0-9]{3}",
                   MatchMode::Contains, "a123\nb12\n9999\n", "a123\n9999\n"},
        FilterCase{"caret and dollar stand at the key's start and end", Regex(Columns(3, 4)),
                   LineCommand::ExtractMatches, u"^東$", MatchMode::Contains,
                   "ab東x\nab東\nabc東\n", "ab東x\nab東\n"},
        FilterCase{"a pattern that matches the empty string matches every non-empty key",
                   Regex(Columns(2, ToLineEnd)), LineCommand::ExtractMatches, u"x*",
                   MatchMode::Contains, "a\nab\n\nb\n", "ab\n"},
        FilterCase{"case-insensitive with -i", Regex(IgnoreCase()), LineCommand::ExtractMatches,
                   u"^tokyo", MatchMode::Contains, "TOKYO\nToKyo-to\nkyoto\n", "TOKYO\nToKyo-to\n"},
        FilterCase{"delete keeps the lines it does not find", Regex(), LineCommand::DeleteMatches,
                   u"^#", MatchMode::Contains, "#x\ny\n#\n", "y\n"},
        FilterCase{"a literal start matches either form of a duplicate code", Regex(),
                   LineCommand::ExtractMatches, u"^纊", MatchMode::Contains,
                   "\xed\x40x\n\xfa\x5cy\nz\n", "\xed\x40x\n\xfa\x5cy\n", CodePage932Lf},
        FilterCase{"a literal found only across a key's start", Regex(Columns(2, ToLineEnd)),
                   LineCommand::ExtractMatches, u"^A", MatchMode::Contains,
                   EncodeAnsi(u"アx\nxA\nAx\n"), EncodeAnsi(u"アx\nxA\n"), CodePage932Lf},
        FilterCase{"a literal across a line break is in no line", Regex(),
                   LineCommand::ExtractMatches, u"a\nb", MatchMode::Contains, "xa\nby\nab\nb\n",
                   ""},
        FilterCase{"a literal with a line break inside a NUL record", Regex(Zero()),
                   LineCommand::ExtractMatches, u"a\nb", MatchMode::Contains,
                   std::string("xa\nb\0ab\0", 8), std::string("xa\nb\0", 5)},
        FilterCase{"code page 932 keys", Regex(), LineCommand::ExtractMatches, u"^東京",
                   MatchMode::Contains, EncodeAnsi(u"東京都\n京都\n東京\n"),
                   EncodeAnsi(u"東京都\n東京\n"), CodePage932Lf}),
    RowName<FilterCase>);

struct BadPatternCase {
    const char* name;
    std::u16string pattern;
    std::string message;
};

// Patterns are rejected when the KeyRegex is made, before it meets a line.
class BadPatternTest : public testing::TestWithParam<BadPatternCase> {};

TEST_P(BadPatternTest, IsRefusedWithIcusReasonAndPlace) {
    try {
        const KeyRegex regex(GetParam().pattern, false);
        // Reached when the constructor does not throw; without it, a pattern wrongly accepted
        // would pass the test in silence.
        ADD_FAILURE() << "accepted";
    } catch (const BadRegularExpression& error) {
        // The whole message is compared: ICU's name for the error and the offset in the pattern.
        EXPECT_EQ(std::string(error.what()), GetParam().message);
    }
}

// The offsets count UTF-16 units: "東京(" fails at 3, past the open parenthesis, although the text
// is longer in bytes. "*a" fails at 1, just after the star.
INSTANTIATE_TEST_SUITE_P(
    Rows, BadPatternTest,
    testing::Values(BadPatternCase{"an open parenthesis", u"東京(",
                                   "U_REGEX_MISMATCHED_PAREN at offset 3 of the pattern"},
                    BadPatternCase{"a quantifier with nothing before it", u"*a",
                                   "U_REGEX_RULE_SYNTAX at offset 1 of the pattern"},
                    BadPatternCase{"an unclosed class", u"[abc",
                                   "U_REGEX_MISSING_CLOSE_BRACKET at offset 4 of the pattern"}),
    RowName<BadPatternCase>);

struct LiteralCase {
    const char* name;
    std::u16string pattern;
    std::u16string literal;
};

// The literal may be shorter than what the matches share but must not hold a character that some
// match lacks. An empty result means that none was found.
class RequiredLiteralTest : public testing::TestWithParam<LiteralCase> {};

TEST_P(RequiredLiteralTest, IsWhatEveryMatchHolds) {
    EXPECT_EQ(RequiredLiteral(GetParam().pattern), GetParam().literal);
}

// Reading stops at the first character with a special meaning and does not resume: "abc?d" gives
// "ab", as the c may be missing, and the d after it is not added. A quantified character is
// dropped even under "+", and one made of two surrogates goes as a pair, so that no half is left.
// An alternative anywhere gives none, since a match of 大阪 would not hold 東京.
INSTANTIATE_TEST_SUITE_P(
    Rows, RequiredLiteralTest,
    testing::Values(LiteralCase{"after a caret", u"^東京", u"東京"},
                    LiteralCase{"up to a class", u"東京[都府]", u"東京"},
                    LiteralCase{"less a quantified last character", u"abc?d", u"ab"},
                    LiteralCase{"less a last character repeated from none", u"ab*", u"a"},
                    LiteralCase{"less a counted last character", u"ab{0,2}", u"a"},
                    LiteralCase{"a quantified supplementary character goes whole", u"a😀+", u"a"},
                    LiteralCase{"none before a class", u"[0-9]{3}$", u""},
                    LiteralCase{"none with an alternative", u"東京|大阪", u""},
                    LiteralCase{"none before an escape", u"\\d+円", u""},
                    LiteralCase{"up to a group", u"ab(c)?", u"ab"},
                    LiteralCase{"up to a dollar", u"円$", u"円"}),
    RowName<LiteralCase>);

// A pattern and the set of ASCII characters of which each match must end in one.
struct LastCharactersCase {
    const char* name;
    std::u16string pattern;
    std::string last;  // the characters, or none when the pattern is not read
};

class RequiredLastCharactersTest : public testing::TestWithParam<LastCharactersCase> {};

TEST_P(RequiredLastCharactersTest, AreWhatEveryMatchEndsWith) {
    std::bitset<128> expected;
    // The cast keeps the index from being negative where char is signed. Rows may name ASCII
    // characters only, as the set has 128 places; an empty string leaves it empty.
    for (const char c : GetParam().last) expected[static_cast<unsigned char>(c)] = true;
    EXPECT_EQ(RequiredLastCharacters(GetParam().pattern), expected);
}

// The set is given just where the end of a match is certain. "a[0-9]{0,3}$" may take no digit and
// end in "a", so it gives none. The escape in "\\x41$" ends in the text "1" but means "A", and in
// "\\c[0-9]$" the bracket belongs to the escape and opens no class. With the flag (?i) the class
// also matches capitals that it does not list.
INSTANTIATE_TEST_SUITE_P(
    Rows, RequiredLastCharactersTest,
    testing::Values(
        LastCharactersCase{"a counted class", u"[0-9]{3}$", "0123456789"},
        LastCharactersCase{"a class of ranges and letters", u"x[a-cZ]+$", "abcZ"},
        LastCharactersCase{"a letter", u"東京k$", "k"},
        LastCharactersCase{"a count from one on", u"[ab]{1,}$", "ab"},
        LastCharactersCase{"none without a dollar", u"[0-9]{3}", ""},
        LastCharactersCase{"none where the class may be taken no times", u"a[0-9]{0,3}$", ""},
        LastCharactersCase{"none for a class taken maybe", u"[0-9]?$", ""},
        LastCharactersCase{"none for a negated class", u"[^0-9]$", ""},
        LastCharactersCase{"none for a class of other characters", u"[0-9.]$", ""},
        LastCharactersCase{"none for a non-ASCII letter", u"円$", ""},
        LastCharactersCase{"none with an escape, which could be a letter", u"\\x41$", ""},
        LastCharactersCase{"none with a control escape before a bracket", u"\\c[0-9]$", ""},
        LastCharactersCase{"none with an alternative", u"[0-9]$|x", ""},
        LastCharactersCase{"none with flags", u"(?i)[a-z]$", ""},
        LastCharactersCase{"none after a group", u"(ab)+$", ""},
        LastCharactersCase{"none for a lazy count", u"[0-9]+?$", ""}),
    RowName<LastCharactersCase>);

// --- Filters by columns and by fields, in code page 932 ------------------------------------

// The key is cut from the line as it is encoded again (MidByte): a duplicate code in its other
// form lends the column its preferred form's byte.
INSTANTIATE_TEST_SUITE_P(
    Columns, FilterTest,
    testing::Values(
        FilterCase{"a range that starts on a duplicate code's trail byte reads the preferred one",
                   Columns(2, 5), LineCommand::ExtractMatches, u"\\", MatchMode::Prefix,
                   "\xED\x40x\nzz\n", "\xED\x40x\n", CodePage932Lf},
        FilterCase{"a range that ends on a duplicate code's lead byte reads the preferred one",
                   Columns(1, 1), LineCommand::DeleteMatches, u"\xDCFA", MatchMode::Exact,
                   "\xED\x40\nzz\n", "zz\n", CodePage932Lf},
        FilterCase{"folded, a column on a duplicate code's trail byte reads the preferred one",
                   IgnoreCase(Columns(2, ToLineEnd)), LineCommand::ExtractMatches, u"\\",
                   MatchMode::Prefix, "\xED\x40x\nzz\n", "\xED\x40x\n", CodePage932Lf},
        FilterCase{"a regular expression reads the preferred one's byte too", Regex(Columns(2, 5)),
                   LineCommand::DeleteMatches, u"^\\\\", MatchMode::Contains, "\xED\x40x\nzz\n",
                   "zz\n", CodePage932Lf},
        FilterCase{"so do NUL records", Zero(Columns(2, 5)), LineCommand::ExtractMatches, u"\\",
                   MatchMode::Prefix, std::string("\xED\x40x\0zz\0", 7),
                   std::string("\xED\x40x\0", 4), CodePage932Lf},
        FilterCase{"a separator in its duplicate code's other form splits the fields",
                   Fields(U'\u2235', 2), LineCommand::ExtractMatches, u"b", MatchMode::Exact,
                   "a\x87\x9A"
                   "b\nc\n",
                   "a\x87\x9A"
                   "b\n",
                   CodePage932Lf},
        FilterCase{"a UTF-8 form after a cut sequence still reads as the text", Fields(U',', 2),
                   LineCommand::ExtractMatches, u"あ", MatchMode::Contains,
                   "x,\xE3あ\ny,\xE3\x81\n", "x,\xE3あ\n"},
        FilterCase{"the bytes that a lone surrogate is written as are no match of it",
                   Fields(U',', 2), LineCommand::ExtractMatches, u"\xD800", MatchMode::Contains,
                   "x,\xED\xA0\x80\ny,\xEF\xBF\xBD\n", ""},
        FilterCase{"a prefix found later in the line than its field starts is no match",
                   Fields(U',', 2), LineCommand::ExtractMatches, u"ア", MatchMode::Prefix,
                   EncodeAnsi(u"ア,イア\nイ,アイ\n"), EncodeAnsi(u"イ,アイ\n"), CodePage932Lf},
        FilterCase{"a suffix before a later field's separator ends its key", Fields(U',', 1, 2),
                   LineCommand::DeleteMatches, u"ア", MatchMode::Suffix,
                   EncodeAnsi(u"x,ア,y\nア,x,y\n"), EncodeAnsi(u"ア,x,y\n"), CodePage932Lf}),
    RowName<FilterCase>);

// --- NUL records -----------------------------------------------------------------------------

INSTANTIATE_TEST_SUITE_P(
    ZeroTerminated, SortTest,
    testing::Values(
        SortCase{"CR LF inside records stays", Zero(), LineCommand::SortAscending,
                 std::string("b\r\nx\0a\r\ny\0", 10), std::string("a\r\ny\0b\r\nx\0", 10),
                 DocumentForm{TextEncoding::Utf8, false, LineBreak::CrLf}},
        SortCase{"no NUL at the end gives none", Zero(), LineCommand::SortAscending,
                 std::string("b\0a", 3), std::string("a\0b", 3)},
        SortCase{"an empty document stays empty", Zero(), LineCommand::SortAscending, "", ""},
        SortCase{"empty records sort first", Zero(), LineCommand::SortAscending,
                 std::string("b\0\0a\0", 5), std::string("\0a\0b\0", 5)},
        SortCase{"a code page 932 record with LF", Zero(), LineCommand::SortDescending,
                 EncodeAnsi(u"あ\nい") + std::string("\0", 1) + EncodeAnsi(u"う"),
                 EncodeAnsi(u"う") + std::string("\0", 1) + EncodeAnsi(u"あ\nい"), CodePage932Lf}),
    RowName<SortCase>);

// The strings are built with their lengths, as a plain literal would end at its first NUL: the
// first input has 10 bytes and its kept record 7, the NUL included. In the second row "b" is
// deleted from "a\0b", and "a" becomes the last record, losing its NUL because the document did
// not end in one.
INSTANTIATE_TEST_SUITE_P(
    ZeroTerminated, FilterTest,
    testing::Values(FilterCase{"a record with a line break inside matches as one key", Zero(),
                               LineCommand::ExtractMatches, u"x\r\ny", MatchMode::Contains,
                               std::string("ax\r\nyb\0xy\0", 10), std::string("ax\r\nyb\0", 7),
                               DocumentForm{TextEncoding::Utf8, false, LineBreak::CrLf}},
                    FilterCase{"the last record kept without its NUL when the document had none",
                               Zero(), LineCommand::DeleteMatches, u"b", MatchMode::Exact,
                               std::string("a\0b", 3), std::string("a", 1)}),
    RowName<FilterCase>);

// --- The window's command, when the options change nothing ---------------------------------

// An end column beyond every line, or a field of the whole line, takes the options' own
// way through the engine, and must give the window's bytes, equal keys in the window's order.
TEST(LineOptions, AnEndBeyondEveryLineGivesTheWindowsBytes) {
    // One document ends in a line break and the other does not. Both hold a, b and あ in several
    // forms that tie in a sort, and an empty line, whose key is empty.
    const std::string documents[] = {
        "b\na\nB\nA\nｂ\nａ\n\nあ\nア\nｱ\n",
        EncodeAnsi(u"b\r\na\r\nB\r\nA\r\nｂ\r\nａ\r\n\r\nあ\r\nア\r\nｱ"),
    };
    // In the order of the documents above; one index picks both.
    const DocumentForm forms[] = {Utf8Lf, {TextEncoding::CodePage932, false, LineBreak::CrLf}};
    for (int d = 0; d < 2; ++d) {
        for (const LineCommand command :
             {LineCommand::SortAscending, LineCommand::SortDescending, LineCommand::ExtractMatches,
              LineCommand::DeleteMatches}) {
            // From column 2 on, one-cell lines have empty keys. In code page 932 that column falls
            // on the second byte of a full-width letter, and in UTF-8 inside its two cells.
            for (const std::int32_t column : {1, 2}) {
                LineOptions window;
                // Sets just the first column and leaves the end at its default, so these options
                // differ from Columns(column, 1000) in the end column alone.
                window.columns.first = column;
                // Column 1000 lies past the longest line, so both calls cut the same keys and must
                // write the same bytes, ties included.
                EXPECT_EQ(RunWithOptions(documents[d], Columns(column, 1000), command, u"a",
                                         MatchMode::Contains, forms[d]),
                          RunWithOptions(documents[d], window, command, u"a", MatchMode::Contains,
                                         forms[d]))
                    << d << " " << static_cast<int>(command) << " " << column;
            }
        }
    }
}

}  // namespace
}  // namespace tavisk
