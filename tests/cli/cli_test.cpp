// SPDX-License-Identifier: MIT
// tavisk-lines, run as a user runs it: bytes in, bytes out, exit status.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <future>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "tests/cli/cli_runner.h"
#include "tests/cli/stream_ends.h"
#include "tests/common/row_name.h"
#include "tests/shared/document_form_table.h"
#include "tests/shared/stable_sort_reference.h"

namespace tavisk {
namespace {

namespace fs = std::filesystem;

// A fresh folder for each test: `work` for the files a user would have, `capture` for the
// standard streams of the run.
class CliTest : public testing::Test {
protected:
    // Runs before each test, so the tests share no files and can run side by side. A failed
    // mkdtemp is a fatal failure here, and then the test's body is not run.
    void SetUp() override {
        // mkdtemp replaces the six X in the string itself, so the string has to be writable, and
        // root_ is taken from it only after the call.
        std::string pattern = (fs::path(testing::TempDir()) / "tavisk-cli-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
        fs::create_directory(work_ = root_ / "work");
        fs::create_directory(capture_ = root_ / "capture");
    }
    // The whole tree goes, with the links, FIFOs and sockets that a test made in it. A link is
    // removed as a link, so what it points to is not touched through it.
    void TearDown() override { fs::remove_all(root_); }

    // Starts the program and waits for its end. Runs of one test share the capture folder, and
    // each start writes its stdin, stdout and stderr files anew, so runs must follow one another;
    // the CliRun holds copies of the bytes and stays valid after the next run.
    CliRun Run(const std::vector<std::string>& args, const CliRunSetup& setup = {}) {
        return RunCli(args, setup, capture_);
    }
    std::string InWork(const std::string& name) const { return (work_ / name).string(); }
    // The names directly in `work`, without what lies in its subfolders. Comparing the whole set,
    // rather than looking for one name, also shows a temporary file that a run has left under a
    // name the test does not know.
    std::set<std::string> WorkFiles() const {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(work_)) {
            names.insert(entry.path().filename().string());
        }
        return names;
    }

    fs::path root_, work_, capture_;
};

// --- Results: the exact bytes that the window's command gives ------------------------------

enum class Feed { File, StandardInput };

struct OutputCase {
    // Rows tell what they show in this text; it also labels the row through RowName.
    const char* name;
    std::vector<std::string> args;  // the input file's path is appended when fed as a file
    // Where a hex escape is followed by a letter or digit that is itself a hex digit, the rows
    // split the literal: "\xB1\xB2" "b" keeps the b out of the escape, which would otherwise take
    // it in.
    std::string input;
    // Rows whose bytes include zeros build the string with its length, because a plain literal
    // would end at the first zero. "a" and a line feed in UTF-16LE are the four bytes 61 00 0A 00.
    std::string expected;
    Feed feed = Feed::File;
};

// The fixture of two tables: the rows below, and those of the suite named Options further down. A
// row on half-width kana shows how columns count: B1 B2 b has b in column 3, since each kana takes
// one column, while 82 A0 a has a there, since its kana takes two. With keys cut at column 3 the
// second line therefore sorts first.
class CliOutputTest : public CliTest, public testing::WithParamInterface<OutputCase> {};

// Compares output byte by byte, breaks and marks included. For "b\na\r\na\nb\r\n" the lines end at
// CR LF alone, so they are "b\na" and "a\nb", and the sorted text begins with the second one, its
// inner LF still in place.
TEST_P(CliOutputTest, GivesTheWindowsResultBytes) {
    const OutputCase& row = GetParam();
    std::vector<std::string> args = row.args;
    CliRunSetup setup;
    // The file's path goes last, after the options and TEXT. A row fed through standard input gets
    // no argument added, so one that tests "-" has it in its own list.
    if (row.feed == Feed::File) {
        WriteBytes(InWork("in.txt"), row.input);
        args.push_back(InWork("in.txt"));
    } else {
        setup.standardInput = row.input;
    }
    const CliRun run = Run(args, setup);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, row.expected);
    EXPECT_EQ(run.err, "");  // no progress line in a pipe, no warning
}

// Code page 932 bytes: 漢 8A BF, 字 8E 9A, あ 82 A0, 東京 93 8C 8B 9E, 都 93 73,
// 大阪府 91 E5 8D E3 95 7B, 駅 89 77; half-width ｱ B1, ｲ B2, ｿ BF.
INSTANTIATE_TEST_SUITE_P(
    Rows, CliOutputTest,
    testing::Values(
        OutputCase{"CR LF lines sort by their key", {"sort"}, "b\r\nc\r\na\r\n", "a\r\nb\r\nc\r\n"},
        OutputCase{"text without final break gets none", {"sort"}, "b\r\na", "a\r\nb"},
        OutputCase{"LF alone breaks no line", {"sort"}, "b\na\r\na\nb\r\n", "a\nb\r\nb\na\r\n"},
        OutputCase{"lone CR stays in its line", {"sort"}, "b\rz\r\na\r\n", "a\r\nb\rz\r\n"},
        OutputCase{"two final breaks keep the empty line first",
                   {"sort"},
                   "b\r\na\r\n\r\n",
                   "\r\na\r\nb\r\n"},
        OutputCase{"empty text stays empty", {"sort"}, "", ""},
        OutputCase{"case ignored, equal keys in the window's order",
                   {"sort"},
                   "b\r\na\r\nB\r\nA",
                   "a\r\nA\r\nB\r\nb"},
        OutputCase{
            "descending sort", {"sort", "--descending"}, "b\r\na\r\nB\r\nA", "B\r\nb\r\na\r\nA"},
        OutputCase{"column beyond every line keeps the window's order",
                   {"sort", "-c", "5"},
                   "w\r\nx\r\ny\r\nz\r\n",
                   "x\r\ny\r\nw\r\nz\r\n"},
        OutputCase{"half-width kana take one column, kana two",
                   {"sort", "-c3"},
                   "\xB1\xB2"
                   "b\r\n\x82\xA0"
                   "a\r\n",
                   "\x82\xA0"
                   "a\r\n\xB1\xB2"
                   "b\r\n"},
        OutputCase{"invalid bytes are kept",
                   {"delete", "-m", "prefix", "b"},
                   "\x80\x81\r\nb1\r\n\xFF\xFD\r\na\x82",
                   "\x80\x81\r\n\xFF\xFD\r\na\x82"},
        OutputCase{"a column on a trail byte starts the key there",
                   {"extract", "-c", "2", "-m", "prefix", "ｿ"},
                   "\x8A\xBF\x8E\x9A\r\nｿx\r\n",
                   "\x8A\xBF\x8E\x9A\r\n"},
        OutputCase{
            "contains is case-sensitive", {"extract", "a"}, "abc\r\nxyz\r\nA\r\n", "abc\r\n"},
        OutputCase{"delete keeps the other lines in order",
                   {"delete", "a"},
                   "abc\r\nxyz\r\nA\r\n",
                   "xyz\r\nA\r\n"},
        OutputCase{"prefix mode",
                   {"extract", "-m", "prefix", "ab"},
                   "abx\r\nxab\r\nab\r\n",
                   "abx\r\nab\r\n"},
        OutputCase{"suffix mode matches wherever else the text occurs",
                   {"extract", "--mode", "suffix", "ab"},
                   "xab\r\nabab\r\nabx\r\n",
                   "xab\r\nabab\r\n"},
        OutputCase{
            "exact mode", {"extract", "--mode=exact", "ab"}, "ab\r\nabc\r\nAB\r\n", "ab\r\n"},
        OutputCase{"Japanese TEXT at a byte column",
                   {"extract", "--column=3", "東京"},
                   "01\x93\x8C\x8B\x9E\x93\x73\r\n02\x91\xE5\x8D\xE3\x95\x7B\r\n"
                   "03\x93\x8C\x8B\x9E\x89\x77",
                   "01\x93\x8C\x8B\x9E\x93\x73\r\n03\x93\x8C\x8B\x9E\x89\x77"},
        OutputCase{"no kept line empties the text", {"extract", "zz"}, "a\r\nb", ""},
        OutputCase{"column beyond every line matches nothing",
                   {"delete", "-c", "9", "a"},
                   "a\r\nb\r\n",
                   "a\r\nb\r\n"},
        OutputCase{"empty TEXT keeps the lines that reach the column",
                   {"extract", "-c", "3", ""},
                   "ab\r\nabc\r\n\r\n",
                   "abc\r\n"},
        OutputCase{"TEXT after -- may begin with a dash",
                   {"extract", "--", "-x"},
                   "a-x\r\nb\r\n",
                   "a-x\r\n"},
        OutputCase{"no FILE reads standard input",
                   {"sort"},
                   "b\r\na\r\n",
                   "a\r\nb\r\n",
                   Feed::StandardInput},
        OutputCase{"FILE - reads standard input",
                   {"extract", "b", "-"},
                   "b\r\na\r\n",
                   "b\r\n",
                   Feed::StandardInput},
        OutputCase{
            "LF lines from standard input sort", {"sort"}, "b\na\n", "a\nb\n", Feed::StandardInput},
        OutputCase{"a CR anywhere makes the lines end at CR LF", {"sort"}, "b\na\r\n", "b\na\r\n"},
        OutputCase{
            "line break given as CR LF", {"sort", "--line-break", "crlf"}, "b\na\n", "b\na\n"},
        OutputCase{"line break given as LF keeps CRs in their lines",
                   {"sort", "--line-break=lf"},
                   "b\r\na\r\n",
                   "a\r\nb\r\n"},
        OutputCase{"UTF-8 TEXT outside code page 932 in a UTF-8 file",
                   {"extract", "-c", "2", "😀"},
                   "a😀\nb€\n",
                   "a😀\n"},
        OutputCase{"UTF-8 columns count cells: a column inside a character starts after it",
                   {"extract", "-c", "2", "-m", "exact", "京"},
                   "東京\n京東\n",
                   "東京\n"},
        OutputCase{"encoding given as UTF-8 for ASCII allows any TEXT",
                   {"extract", "--encoding", "utf-8", "é"},
                   "a\nb\n",
                   ""},
        OutputCase{"encoding given as code page 932 reads UTF-8 bytes as code page 932",
                   {"sort", "--encoding=cp932", "-c", "3"},
                   "\xE6\x9D\xB1\xE4\xBA\xAC\n\xE4\xBA\xAC\xE6\x9D\xB1\n",
                   "\xE6\x9D\xB1\xE4\xBA\xAC\n\xE4\xBA\xAC\xE6\x9D\xB1\n"},
        OutputCase{"UTF-8 with one invalid byte is code page 932, every byte kept",
                   {"sort"},
                   "b東\xFF\na\n",
                   "a\nb東\xFF\n"},
        OutputCase{"byte-order mark only", {"sort"}, "\xEF\xBB\xBF", "\xEF\xBB\xBF"},
        OutputCase{"byte-order mark stays in front",
                   {"sort"},
                   "\xEF\xBB\xBF"
                   "b\r\na\r\n",
                   "\xEF\xBB\xBF"
                   "a\r\nb\r\n"},
        OutputCase{"byte-order mark of an emptied document stays",
                   {"extract", "zz"},
                   "\xEF\xBB\xBF"
                   "b\na",
                   "\xEF\xBB\xBF"},
        // The seven look-alikes as a Linux input method types them find the code page's.
        OutputCase{"the JIS wave dash finds the code page 932 wave dash",
                   {"extract", "〜"},
                   "a\x81\x60\r\nb\r\n",
                   "a\x81\x60\r\n"},
        OutputCase{"the minus sign finds the full-width hyphen-minus",
                   {"extract", "−"},
                   "\x81\x7C\r\n-\r\n",
                   "\x81\x7C\r\n"},
        OutputCase{"the pound sign finds the full-width pound sign",
                   {"delete", "£"},
                   "\x81\x92\r\n\x81\x91\r\n",
                   "\x81\x91\r\n"},
        OutputCase{"the JIS wave dash finds the EUC-JP wave dash",
                   {"extract", "〜"},
                   "\xA4\xA2\xA1\xC1\n\xA4\xA4\n",
                   "\xA4\xA2\xA1\xC1\n"},
        OutputCase{"a UTF-8 file holds the JIS wave dash itself",
                   {"extract", "〜"},
                   "a\xE3\x80\x9C\nb\xEF\xBD\x9E\n",
                   "a\xE3\x80\x9C\n"},
        OutputCase{"the minus sign takes two columns in UTF-8, as in code page 932",
                   {"sort", "-c", "3"},
                   "\xE2\x88\x92"
                   "b\n\xE2\x88\x92"
                   "a\n",
                   "\xE2\x88\x92"
                   "a\n\xE2\x88\x92"
                   "b\n"},
        OutputCase{"encoding given as EUC-JP",
                   {"sort", "--encoding=euc-jp"},
                   "\xC5\xEC\n\xA4\xA2\n",
                   "\xA4\xA2\n\xC5\xEC\n"},
        OutputCase{"encoding given as UTF-16LE, without a mark",
                   {"sort", "--encoding", "utf-16le"},
                   std::string("b\0\n\0a\0\n\0", 8),
                   std::string("a\0\n\0b\0\n\0", 8)},
        OutputCase{"encoding given as UTF-16BE splits at its own LF units",
                   {"sort", "--encoding=utf-16be"},
                   std::string("\x0A\x62\0\n\0a", 6),
                   std::string("\0a\0\n\x0A\x62", 6)},
        OutputCase{"UTF-16 of an odd number of bytes keeps the last one",
                   {"delete", "zz"},
                   std::string("\xFF\xFE"
                               "b\0\n\0a",
                               7),
                   std::string("\xFF\xFE"
                               "b\0\n\0a",
                               7)},
        OutputCase{"UTF-16's odd last byte moved by a sort becomes its escape's unit",
                   {"sort"},
                   std::string("\xFF\xFE"
                               "b\0\n\0a\0\x07",
                               9),
                   std::string("\xFF\xFE"
                               "a\0\x07\xDC\n\0b\0",
                               10)},
        OutputCase{"a lone UTF-16 surrogate is kept",
                   {"sort"},
                   std::string("\xFF\xFE"
                               "b\0\n\0a\0\x00\xD8\n\0",
                               12),
                   std::string("\xFF\xFE"
                               "a\0\x00\xD8\n\0b\0\n\0",
                               12)}),
    RowName<OutputCase>);

// The options cut EUC-JP and UTF-16 keys from the decoded lines, -z too, and the window's own
// commands run.
TEST_F(CliTest, KeyOptionsWorkOnEucJpAndUtf16) {
    // Writes ASCII as UTF-16LE with its mark: "9\n" becomes FF FE 39 00 0A 00. It works only for
    // ASCII, because the high byte of each unit is simply zero.
    const auto utf16 = [](std::string_view ascii) {
        std::string bytes("\xFF\xFE");
        for (const char c : ascii) bytes += std::string{c, '\0'};
        return bytes;
    };
    // The order of the two lines tells the comparisons apart: as text "10" comes before "9", as
    // numbers it comes after.
    WriteBytes(InWork("in.txt"), utf16("10\n9\n"));
    // 東 in EUC-JP: C5 EC; 京: B5 FE.
    WriteBytes(InWork("euc.txt"), "b\xC5\xEC,2\n\xB5\xFE,10\n");
    // Each row needs the keys cut from the decoded text. In the EUC-JP file the character after b
    // fills columns 2 and 3, which "-c 2-3" must take as one whole character; in the UTF-16 file
    // "-c 1-1" must give the keys 1 and 9, not half a unit.
    const struct {
        std::vector<std::string> args;
        std::string expected;
    } rows[] = {
        {{"sort", "-n", InWork("in.txt")}, utf16("9\n10\n")},
        {{"extract", "-m", "regex", "^1", InWork("in.txt")}, utf16("10\n")},
        {{"sort", "-c", "1-1", "--desc", InWork("in.txt")}, utf16("9\n10\n")},
        {{"sort", "-t,", "-f2", "-n", InWork("euc.txt")}, "b\xC5\xEC,2\n\xB5\xFE,10\n"},
        {{"extract", "-c", "2-3", "東", InWork("euc.txt")}, "b\xC5\xEC,2\n"},
    };
    for (const auto& row : rows) {
        const CliRun run = Run(row.args);
        EXPECT_EQ(run.exitCode, 0) << row.args[1] << run.err;
        EXPECT_EQ(run.out, row.expected) << row.args[1];
    }
    // The text holds no NUL unit, so under -z it is one single record, and its two lines stay in
    // the order they came in.
    const CliRun zero = Run({"sort", "-z", InWork("in.txt")});
    EXPECT_EQ(zero.exitCode, 0) << zero.err;
    EXPECT_EQ(zero.out, utf16("10\n9\n"));
    // The same numeric sort as the first row, now with a buffer size, has to give the same bytes,
    // the mark in front included.
    const CliRun bounded = Run({"sort", "-S", "1M", "-n", InWork("in.txt")});
    EXPECT_EQ(bounded.exitCode, 0) << bounded.err;
    EXPECT_EQ(bounded.out, utf16("9\n10\n"));
    // Without -n the keys compare as text, so 10 stays before 9 and the file comes back as it was.
    EXPECT_EQ(Run({"sort", InWork("in.txt")}).out, utf16("10\n9\n"));
}

// The text in UTF-8, or in UTF-16 of either byte order with a mark (no surrogates).
std::string EncodedText(std::u16string_view text, std::string_view as) {
    // Builds input and expected output from one literal, so that a test can run the same text
    // through several encodings. A name other than the two UTF-16 ones gives UTF-8, and that
    // without a mark.
    std::string bytes;
    if (as == "utf-16le") bytes = "\xFF\xFE";
    if (as == "utf-16be") bytes = "\xFE\xFF";
    // Each unit is encoded by itself. A surrogate pair would come out in UTF-8 as two sequences of
    // three bytes, which is not valid UTF-8; hence the rule that the text holds none.
    for (const char16_t unit : text) {
        // U+0A41 splits into the low byte 41 and the high byte 0A; the byte order decides which of
        // them is written first.
        const auto low = static_cast<char>(unit & 0xFF);
        const auto high = static_cast<char>(unit >> 8);
        if (as == "utf-16le") {
            bytes += {low, high};
        } else if (as == "utf-16be") {
            bytes += {high, low};
        } else if (unit < 0x80) {
            bytes += static_cast<char>(unit);
        } else if (unit < 0x800) {
            // The shift binds tighter than the OR. Ā, U+0100, gives C0 | 4 = C4 and then 80 | 0 =
            // 80.
            bytes += {static_cast<char>(0xC0 | unit >> 6), static_cast<char>(0x80 | (unit & 0x3F))};
        } else {
            // Four, six and six bits: 一, U+4E00, gives E4, B8 and 80.
            bytes +=
                {static_cast<char>(0xE0 | unit >> 12), static_cast<char>(0x80 | (unit >> 6 & 0x3F)),
                 static_cast<char>(0x80 | (unit & 0x3F))};
        }
    }
    return bytes;
}

// In UTF-16 a record ends at the NUL unit, whole, after the mark: a zero byte that is half of
// another unit (Ā is 00 01 in little-endian, 01 00 in big, beside the zero byte of an ASCII
// unit) ends nothing, and CR LF is part of a record. Every command on every path, the
// bounded sort too, gives what it gives on the same text in UTF-8, in UTF-16.
TEST_F(CliTest, RecordsEndAtTheNulUnitOfUtf16) {
    using namespace std::string_literals;
    const struct {
        const char* name;
        // The s suffix keeps the NULs that a plain literal would end at. One text is joined from
        // two literals, "9\0" and "10...", because \010 written in one piece would be read as a
        // single octal escape and lose both the NUL and the digits.
        std::u16string text;
        std::vector<std::string> args;
        // In the first row the records are "c", "Āa" and "b\r\nĀ". Sorted, they are "Āa", "b\r\nĀ"
        // and "c", and since the input ended without a NUL the result does too.
        std::u16string expected;
    } rows[] = {
        {"a sort without a final NUL gives none", u"c\0Āa\0b\r\nĀ"s, {"sort"}, u"Āa\0b\r\nĀ\0c"s},
        {"a sort with a final NUL keeps it", u"c\0aĀ\0b\r\nĀ\0"s, {"sort"}, u"aĀ\0b\r\nĀ\0c\0"s},
        {"a descending numeric sort",
         u"9\0"s + u"10\r\n一\0"s,
         {"sort", "--desc", "-n"},
         u"10\r\n一\09\0"s},
        {"an extract keeps the record that holds CR LF, without the NUL the input ends without",
         u"aĀ\0x\r\ny\0Āz"s,
         {"extract", "y"},
         u"x\r\ny"s},
        {"a delete drops records and leaves the last without its NUL",
         u"Āa\0b\0ĀĀ"s,
         {"delete", "Ā"},
         u"b"s},
        {"an empty record at the end", u"b\0\0"s, {"sort"}, u"\0b\0"s},
    };
    // The UTF-8 run comes first and is held against the row with ASSERT, so a wrong expectation
    // stops the test there and is not taken for a fault of UTF-16. The same file name is then
    // written again in each byte order.
    for (const auto& row : rows) {
        WriteBytes(InWork("in.txt"), EncodedText(row.text, "utf-8"));
        std::vector<std::string> args = row.args;
        // Behind the command word, which has to stay the first argument.
        args.insert(args.begin() + 1, "-z");
        args.push_back(InWork("in.txt"));
        const CliRun utf8 = Run(args);
        ASSERT_EQ(utf8.exitCode, 0) << row.name << utf8.err;
        ASSERT_EQ(utf8.out, EncodedText(row.expected, "utf-8")) << row.name;
        for (const char* const encoding : {"utf-16le", "utf-16be"}) {
            WriteBytes(InWork("in.txt"), EncodedText(row.text, encoding));
            std::vector<std::vector<std::string>> runs = {args};
            // The buffer size belongs to the sort, so filters run once for each encoding and sorts
            // twice, in memory and in a buffer as small as "1b" asks for.
            if (row.args[0] == "sort") {
                runs.push_back(args);
                // With -S put in front of -z, run[1] is "-S" for the bounded run and "-z" for the
                // other, which is how the failure message tells them apart.
                runs.back().insert(runs.back().begin() + 1, {"-S", "1b"});
            }
            for (const std::vector<std::string>& run : runs) {
                const CliRun result = Run(run);
                EXPECT_EQ(result.exitCode, 0) << row.name << " " << encoding << result.err;
                // The expected text is encoded with its mark, so a result that lost the mark or
                // wrote it twice fails as well.
                EXPECT_EQ(result.out, EncodedText(row.expected, encoding))
                    << row.name << " " << encoding << " " << run[1];
            }
        }
    }
}

// A filter that keeps every line gives every byte back, whatever the bytes: text in no
// encoding of ours, the duplicate codes of code page 932, random bytes.
TEST_F(CliTest, AKeepAllFilterGivesEveryByteBack) {
    // A fixed seed gives the same bytes on each run of the test, so a failure can be repeated.
    std::mt19937 random(932);
    std::string randomBytes;
    for (int k = 0; k < 20000; ++k) randomBytes += static_cast<char>(random() % 256);
    // The last line needs its break for the sort below: without one, a sort that moves this line
    // would have to place a break elsewhere, and the counts of bytes would no longer match.
    randomBytes += "\r\n";
    const struct {
        // Names the row in the trace, since the bytes themselves are no help in a message.
        const char* name;
        std::string bytes;
    } cases[] = {
        {"Latin-1 of a changelog", "Rodr\xEDguez <r@example.org>\n M\xFCller, Fran\xE7ois\n"},
        {"duplicate codes", "\xED\x40\xEE\xEF\x87\x90\r\n\xFA\x5C\xEE\xEF\r\n"},
        {"random bytes", randomBytes},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteBytes(InWork("in.txt"), c.bytes);
        // One delete searches the whole line, one compares it exactly and one starts at a column.
        // The text occurs in none of the inputs, so each of them must keep every line.
        for (const std::vector<std::string>& args :
             {std::vector<std::string>{"delete", "zzzqqq"},
              {"delete", "-m", "exact", "zzzqqq"},
              {"delete", "-c", "3", "-m", "prefix", "zzzqqq"}}) {
            std::vector<std::string> withFile = args;
            withFile.push_back(InWork("in.txt"));
            const CliRun run = Run(withFile);
            EXPECT_EQ(run.exitCode, 0) << run.err;
            // The comparison stands inside EXPECT_TRUE, so a failure prints the option and not
            // thousands of raw bytes.
            EXPECT_TRUE(run.out == c.bytes) << args[1];
        }
        // A sort moves whole lines: the same bytes, in another order (each text ends with its
        // break, so no line gets one).
        const CliRun sorted = Run({"sort", InWork("in.txt")});
        // Both strings are sorted byte by byte, so the check sees which bytes there are and how
        // many, not where they stand. A code rewritten from ED 40 to FA 5C would still fail it.
        std::string expected = c.bytes;
        std::string got = sorted.out;
        std::sort(expected.begin(), expected.end());
        std::sort(got.begin(), got.end());
        EXPECT_TRUE(got == expected);
    }
}

// --- Every form: the result in the document's own encoding and break -----------------------

class CliFormTableTest : public CliTest, public testing::WithParamInterface<form_table::Row> {};

// Runs each row of the shared table through the command line. The row holds the input and the
// expected result as raw bytes, so the encoding, the mark and the line break are all checked at
// once.
TEST_P(CliFormTableTest, WritesTheResultInTheDocumentsForm) {
    const form_table::Row& row = GetParam();
    WriteBytes(InWork("in.txt"), row.input);
    std::vector<std::string> args;
    // The filters take the table's one search text as TEXT; a sort has none, and a word there
    // would be taken for a file name.
    switch (row.command) {
        case form_table::Command::Sort:
            args = {"sort"};
            break;
        case form_table::Command::Extract:
            args = {"extract", form_table::SearchText};
            break;
        case form_table::Command::Delete:
            args = {"delete", form_table::SearchText};
            break;
    }
    // The column and the file are common to all three commands and may follow TEXT.
    args.insert(args.end(), {"-c", row.column, InWork("in.txt")});
    const CliRun run = Run(args);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, row.expected);
    // Read and written without a change: a delete of a text that no line holds.
    const CliRun unchanged = Run({"delete", "zz", InWork("in.txt")});
    // A second check on the same row: reading the form and writing it back must lose nothing,
    // whatever the row's own command does.
    EXPECT_EQ(unchanged.out, row.input);
}

// The rows come from a function of the shared header, so a form added there is run here without a
// change to this file.
INSTANTIATE_TEST_SUITE_P(Rows, CliFormTableTest, testing::ValuesIn(form_table::Rows()),
                         RowName<form_table::Row>);

// Sorts a file onto itself. If OUT were opened and emptied at the start, the input would be gone
// before it was read, and the result would be empty.
TEST_F(CliTest, OutputReplacesTheInputFileItselfKeepingItsPermissions) {
    WriteBytes(InWork("in.txt"), "b\r\na\r\n");
    // Set by hand, because the mode that WriteBytes leaves depends on the umask of the test. 0640
    // is read and write for the owner and read for the group, the three bits compared below.
    ASSERT_EQ(chmod(InWork("in.txt").c_str(), 0640), 0);

    const CliRun run = Run({"sort", "-o", InWork("in.txt"), InWork("in.txt")});

    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(ReadBytes(InWork("in.txt")), "a\r\nb\r\n");
    // The result goes through a new file that takes the old one's place, so the mode has to be
    // carried over; a new file's default would differ from 0640 under a common umask such as 022.
    EXPECT_EQ(fs::status(InWork("in.txt")).permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(WorkFiles(), std::set<std::string>{"in.txt"});  // no temporary file left
}

// The input file is worked on in memory of the process's own: rewriting a duplicate code while
// the keys are ranked (ED 40 is read as FA 5C) or moving kept lines up never reaches the file,
// the result is what the same bytes give through a pipe, and its lines keep their own bytes.
TEST_F(CliTest, InputFileIsNeverWrittenAndGivesWhatAPipeGives) {
    // The two lines with ED 40 enclose the line "a", so both commands have to move or skip
    // something: the sort puts "a" first, the delete drops it and closes the gap.
    const std::string input = "b\xED\x40\r\na\r\nc\xED\x40\r\n";
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"sort"}, std::vector<std::string>{"delete", "a"}}) {
        WriteBytes(InWork("in.txt"), input);
        // The same arguments serve both runs; only the first gets the file's name, and the second,
        // without one, reads standard input.
        std::vector<std::string> fromFile = args;
        fromFile.push_back(InWork("in.txt"));
        const CliRun mapped = Run(fromFile);
        CliRunSetup piped;
        piped.standardInput = input;
        const CliRun streamed = Run(args, piped);

        EXPECT_EQ(mapped.exitCode, 0);
        EXPECT_EQ(mapped.out, streamed.out) << args[0];
        // FA 5C in the result would mean that the code used for ranking had reached the output in
        // place of the line's own bytes.
        EXPECT_EQ(mapped.out.find("\xFA\x5C"), std::string::npos) << args[0];
        // Shows that the line is really there with its old code, which the check before would not
        // notice if the line were missing.
        EXPECT_NE(mapped.out.find("c\xED\x40\r\n"), std::string::npos) << args[0];
        EXPECT_EQ(ReadBytes(InWork("in.txt")), input) << args[0];
    }
}

// A rename straight onto the link's name would leave a plain file there and the old text in the
// file it pointed to. Both halves are checked: the link is still a link, and its target has the
// new bytes.
TEST_F(CliTest, OutputThroughALinkReplacesTheFileItPointsTo) {
    WriteBytes(InWork("in.txt"), "b\r\na\r\n");
    // The target is relative, so it is looked up from the folder of the link and not from the one
    // the test runs in.
    fs::create_symlink("in.txt", InWork("link.txt"));

    const CliRun run = Run({"sort", "-o", InWork("link.txt"), InWork("in.txt")});

    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(fs::is_symlink(InWork("link.txt")));
    EXPECT_EQ(ReadBytes(InWork("in.txt")), "a\r\nb\r\n");
}

// LC_ALL is C here, where a library that follows the locale would know ASCII alone. TEXT arrives
// as the UTF-8 bytes E6 9D B1 and must be read as one character to match 93 8C, the same character
// in the input's code page 932.
TEST_F(CliTest, PlainCLocaleReadsTextAsUtf8) {
    CliRunSetup setup;
    setup.locale = "C";
    setup.standardInput = "\x93\x8C\r\nx\r\n";  // 東, x
    const CliRun run = Run({"extract", "東"}, setup);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, "\x93\x8C\r\n");
}

// --- Errors: exit status, one line and the usage, nothing written ---------------------------

struct ErrorCase {
    // Each row is one faulty call.
    const char* name;
    std::vector<std::string> args;  // {in}, {out} and {work} stand for paths in the work folder
    // In these rows 2 stands for a call that cannot be carried out as given, input files that do
    // not go together included, and 1 for a file or folder that cannot be read or written. The
    // test expects the usage text with 2 and not with 1.
    int exitCode;
    std::string message;  // part of the first line of standard error, after the placeholders
};

class CliErrorTest : public CliTest, public testing::WithParamInterface<ErrorCase> {
protected:
    // Fills in the paths that are known only once the folder of the test exists. It is used on the
    // arguments and on the expected message alike, so "'{work}/lf.txt' is not in the line break of
    // '{in}'" is compared with the real paths in both places.
    std::string WithPaths(std::string text) const {
        for (const auto& [placeholder, path] :
             {std::pair{"{in}", InWork("in.txt")}, std::pair{"{out}", InWork("out.txt")},
              std::pair{"{work}", work_.string()}}) {
            // Looks again from the beginning after each replacement until none is left. This ends
            // because the paths put in do not contain a placeholder themselves.
            for (auto at = text.find(placeholder); at != text.npos; at = text.find(placeholder)) {
                text.replace(at, std::string(placeholder).size(), path);
            }
        }
        return text;
    }
};

TEST_P(CliErrorTest, FailsWithItsExitStatusAndLeavesOutUntouched) {
    const ErrorCase& row = GetParam();
    // Plain ASCII with CR LF: it goes with a file of any ASCII-based encoding, but not with one
    // whose lines end in LF.
    WriteBytes(InWork("in.txt"), "b\r\na\r\n");
    // OUT exists before the run with a known content, so a run that fails must show that it
    // neither emptied nor replaced it.
    WriteBytes(InWork("out.txt"), "untouched\r\n");
    // Files that cannot be read as one text with in.txt (the odd-sized UTF-16 ones, before any
    // other file), and are left as they are.
    const std::map<std::string, std::string> others = {
        {"utf8.txt", "あ\r\n"},
        {"cp932.txt", "\x82\xa0\r\n"},
        {"lf.txt", "a\nb\n"},
        {"utf16.txt", std::string("\xFF\xFE"
                                  "a\0\r\0\n\0",
                                  8)},
        {"utf16odd.txt", std::string("\xFF\xFE"
                                     "b\0\r\0\n\0X",
                                     9)},
        {"utf16be_odd.txt", std::string("\0b\0\r\0\nX", 7)},
        {"utf16be.txt", std::string("\0a\0\r\0\n", 6)},
        {"empty.txt", ""}};
    // Collects the name of each file written, for the check at the end that the run added nothing
    // and removed nothing.
    std::set<std::string> files = {"in.txt", "out.txt"};
    for (const auto& [name, bytes] : others) {
        WriteBytes(InWork(name), bytes);
        files.insert(name);
    }
    std::vector<std::string> args;
    for (const std::string& arg : row.args) args.push_back(WithPaths(arg));

    const CliRun run = Run(args);

    // The checks go from the status to the first line of the message, then to what follows it, and
    // last to the files.
    EXPECT_EQ(run.exitCode, row.exitCode);
    EXPECT_EQ(run.out, "");
    // Without a line break in the message, find gives npos and the whole of it is the first line.
    const std::string firstLine = run.err.substr(0, run.err.find('\n'));
    EXPECT_TRUE(firstLine.starts_with("tavisk-lines: ")) << run.err;
    EXPECT_NE(firstLine.find(WithPaths(row.message)), std::string::npos) << run.err;
    const std::string rest = run.err.substr(firstLine.size());
    // Compares two truths, so it fails in both directions: a usage text after a file error, and a
    // missing one after a faulty call.
    EXPECT_EQ(rest.starts_with("\nUsage: tavisk-lines sort"), row.exitCode == 2) << run.err;
    EXPECT_EQ(ReadBytes(InWork("out.txt")), "untouched\r\n");
    // Even a run that fails late, at writing, may leave no temporary file beside the others.
    EXPECT_EQ(WorkFiles(), files);
}

// Three rows by their numbers: 2147483648 is one more than a signed 32-bit column can be.
// utf16odd.txt has nine bytes, two of the mark, six of three units and one left over. With in.txt,
// utf8.txt and cp932.txt, the first is ASCII and settles nothing, the second settles UTF-8, and so
// the third is the one named as different, and the second is the one it is compared with.
INSTANTIATE_TEST_SUITE_P(
    Rows, CliErrorTest,
    testing::Values(
        ErrorCase{"column 0", {"sort", "-c", "0", "-o", "{out}", "{in}"}, 2, "invalid column '0'"},
        ErrorCase{"column abc",
                  {"sort", "--column=abc", "-o", "{out}", "{in}"},
                  2,
                  "invalid column 'abc'"},
        ErrorCase{"negative column", {"sort", "-c", "-1", "{in}"}, 2, "invalid column '-1'"},
        ErrorCase{"column beyond 32 bits",
                  {"sort", "-c", "2147483648", "{in}"},
                  2,
                  "invalid column '2147483648'"},
        ErrorCase{"unknown mode",
                  {"extract", "-m", "glob", "a", "-o", "{out}", "{in}"},
                  2,
                  "invalid mode 'glob'"},
        ErrorCase{"column range ending before it starts",
                  {"sort", "-c", "5-3", "-o", "{out}", "{in}"},
                  2,
                  "invalid column range '5-3': its end comes before its start"},
        ErrorCase{"field range ending before it starts",
                  {"sort", "--field=2-1", "{in}"},
                  2,
                  "invalid field range '2-1'"},
        ErrorCase{"columns and fields together",
                  {"sort", "-c", "2", "-f", "1", "-o", "{out}", "{in}"},
                  2,
                  "options '-c' and '-f' cannot be given together"},
        ErrorCase{
            "a separator without fields", {"sort", "-t,", "{in}"}, 2, "option '-t' needs '-f'"},
        ErrorCase{"a separator of two characters",
                  {"sort", "-t", "ab", "-f", "2", "{in}"},
                  2,
                  "invalid separator 'ab': expected one character"},
        ErrorCase{"a separator that code page 932 cannot hold",
                  {"sort", "-t", "€", "-f", "2", "-o", "{out}", "{in}"},
                  2,
                  "the separator has characters that code page 932 cannot hold"},
        ErrorCase{"a bad regular expression names ICU's reason and place",
                  {"extract", "-m", "regex", "(a", "-o", "{out}", "{in}"},
                  2,
                  "invalid regular expression '(a': U_REGEX_MISMATCHED_PAREN at offset 2 of the "
                  "pattern"},
        ErrorCase{"numeric is no option of extract",
                  {"extract", "-n", "a", "{in}"},
                  2,
                  "unknown option '-n' for extract"},
        ErrorCase{"ignoring case is no option of sort",
                  {"sort", "--ignore-case", "{in}"},
                  2,
                  "unknown option '--ignore-case' for sort"},
        ErrorCase{"an abbreviation of two options",
                  {"sort", "--s", "{in}"},
                  2,
                  "ambiguous option '--s': --separator, --stable"},
        ErrorCase{"missing TEXT", {"extract", "-o", "{out}"}, 2, "missing TEXT"},
        ErrorCase{"unknown command", {"merge", "{in}"}, 2, "unknown command 'merge'"},
        ErrorCase{"no command", {}, 2, "missing command"},
        ErrorCase{"option before the command", {"-c", "3", "sort"}, 2, "missing command"},
        ErrorCase{"unknown option", {"sort", "--reverse", "{in}"}, 2, "unknown option '--reverse'"},
        ErrorCase{
            "mode is no option of sort", {"sort", "-m", "exact", "{in}"}, 2, "unknown option '-m'"},
        ErrorCase{"descending is no option of extract",
                  {"extract", "--descending", "a"},
                  2,
                  "unknown option '--descending'"},
        ErrorCase{"option without its value", {"sort", "{in}", "-c"}, 2, "'-c' needs a value"},
        ErrorCase{"two files of different encodings name the first that differs",
                  {"sort", "-o", "{out}", "{in}", "{work}/utf8.txt", "{work}/cp932.txt"},
                  2,
                  "'{work}/cp932.txt' is not in the encoding of '{work}/utf8.txt': code page "
                  "932, not UTF-8"},
        ErrorCase{"a UTF-16 file beside a UTF-8 file is named in its encoding",
                  {"sort", "-o", "{out}", "{in}", "{work}/utf8.txt", "{work}/utf16.txt"},
                  2,
                  "'{work}/utf16.txt' is not in the encoding of '{work}/utf8.txt': UTF-16LE, "
                  "not UTF-8"},
        ErrorCase{"a UTF-16 file of an odd size before another is named",
                  {"sort", "-o", "{out}", "{work}/utf16odd.txt", "{work}/utf16.txt"},
                  2,
                  "'{work}/utf16odd.txt' ends in half a UTF-16LE unit (its size is odd), which "
                  "only the last file may: '{work}/utf16.txt' follows it"},
        ErrorCase{"a filter refuses a UTF-16 file of an odd size in the middle",
                  {"extract", "-o", "{out}", "", "{work}/utf16.txt", "{work}/utf16odd.txt",
                   "{work}/utf16.txt"},
                  2,
                  "'{work}/utf16odd.txt' ends in half a UTF-16LE unit"},
        ErrorCase{"an odd size is told in the given encoding, before an empty file too",
                  {"sort", "--encoding=utf-16be", "-o", "{out}", "{work}/utf16be.txt",
                   "{work}/utf16be_odd.txt", "{work}/empty.txt"},
                  2,
                  "'{work}/utf16be_odd.txt' ends in half a UTF-16BE unit (its size is odd), which "
                  "only the last file may: '{work}/empty.txt' follows it"},
        ErrorCase{"two files of different line breaks",
                  {"sort", "-o", "{out}", "{in}", "{work}/lf.txt"},
                  2,
                  "'{work}/lf.txt' is not in the line break of '{in}': LF, not CR LF"},
        ErrorCase{"TEXT outside code page 932 is named",
                  {"extract", "-o", "{out}", "a€b😀", "{in}"},
                  2,
                  "code page 932 cannot hold: \"€\" (U+20AC), \"😀\" (U+1F600)"},
        ErrorCase{"unknown encoding",
                  {"sort", "--encoding", "latin1", "{in}"},
                  2,
                  "invalid encoding 'latin1'"},
        ErrorCase{"unknown line break",
                  {"sort", "--line-break=cr", "{in}"},
                  2,
                  "invalid line break 'cr'"},
        ErrorCase{"TEXT outside code page 932 for a file given as code page 932",
                  {"extract", "--encoding", "cp932", "😀", "{in}"},
                  2,
                  "code page 932 cannot hold"},
        ErrorCase{"TEXT with a best fit in code page 932 names it",
                  {"extract", "¥", "{in}"},
                  2,
                  "cannot hold: \"¥\" (U+00A5, saved as \"\\\" U+005C)"},
        ErrorCase{"TEXT not valid in the locale's encoding",
                  {"extract", "\xFF", "{in}"},
                  2,
                  "TEXT is not valid UTF-8"},
        ErrorCase{"missing input file",
                  {"sort", "-o", "{out}", "{work}/missing.txt"},
                  1,
                  "cannot read '{work}/missing.txt': No such file or directory"},
        ErrorCase{"a name's control bytes are quoted, not sent to the terminal",
                  {"sort", "-o", "{out}", "{work}/x\x1B[31mRED\x1B[0m.txt"},
                  1,
                  "cannot read '{work}/x'$'\\033''[31mRED'$'\\033''[0m.txt': No such file or "
                  "directory"},
        ErrorCase{"an argument's control bytes are quoted too",
                  {"sort", "-c", "1\n2", "{in}"},
                  2,
                  "invalid column '1'$'\\012''2'"},
        ErrorCase{"input is a folder",
                  {"sort", "-o", "{out}", "{work}"},
                  1,
                  "cannot read '{work}': Is a directory"},
        ErrorCase{"output folder missing",
                  {"sort", "-o", "{work}/no/out.txt", "{in}"},
                  1,
                  "cannot write '{work}/no/out.txt': No such file or directory"},
        ErrorCase{"output is a folder",
                  {"sort", "-o", "{work}", "{in}"},
                  1,
                  "cannot write '{work}': Is a directory"}),
    RowName<ErrorCase>);

// --- Several files, read as one text ----------------------------------------------------

struct JoinedCase {
    // Says which rule of joining the row shows.
    const char* name;
    std::vector<std::string> files;  // the bytes of each, in the order given
    std::vector<std::string> args;   // before the files
    std::string expected;
};

// Separate from CliOutputTest because its rows bring several input files.
class CliJoinedTest : public CliTest, public testing::WithParamInterface<JoinedCase> {};

// The result must be that of one text made of all the files, so the expected bytes hold at most
// one mark and have the breaks that joining adds.
TEST_P(CliJoinedTest, ReadsTheFilesAsOneText) {
    const JoinedCase& row = GetParam();
    std::vector<std::string> args = row.args;
    // The files are named in0.txt, in1.txt and so on, and their paths are given in that order,
    // which decides whose mark stays and whose ending counts as the end of the text.
    for (std::size_t f = 0; f < row.files.size(); ++f) {
        const std::string name = InWork("in" + std::to_string(f) + ".txt");
        WriteBytes(name, row.files[f]);
        args.push_back(name);
    }
    const CliRun run = Run(args);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, row.expected);
}

// In the first row "b" ends its file without a break and gets CR LF before "a" follows, so three
// lines are sorted and not two. With "b\n" and "a" the last file has no final break, so the result
// has none. In the big-endian row U+0A0A is the bytes 0A 0A, which must not be taken for LF, whose
// unit is 00 0A.
INSTANTIATE_TEST_SUITE_P(
    Rows, CliJoinedTest,
    testing::Values(
        JoinedCase{"a last line without a break ends as though it had one",
                   {"c\r\nb", "a\r\n"},
                   {"sort"},
                   "a\r\nb\r\nc\r\n"},
        JoinedCase{"the last file tells whether the result ends with a break",
                   {"b\n", "a"},
                   {"sort"},
                   "a\nb"},
        JoinedCase{"a file of ASCII joins a UTF-8 file", {"b\n", "あ\n"}, {"sort"}, "b\nあ\n"},
        JoinedCase{
            "a file without a break joins an LF file", {"z", "y\nx\n"}, {"sort"}, "x\ny\nz\n"},
        JoinedCase{"only the first file's byte-order mark stays",
                   {"\xEF\xBB\xBF"
                    "b\n",
                    "\xEF\xBB\xBF"
                    "a\n"},
                   {"sort"},
                   "\xEF\xBB\xBF"
                   "a\nb\n"},
        JoinedCase{"each file without a final break gets one, in its place",
                   {"x\r\ny", "z", "w\r\n", "v"},
                   {"extract", ""},
                   "x\r\ny\r\nz\r\nw\r\nv"},
        JoinedCase{"the break of a later file ends the earlier ones",
                   {"c", "b", "a\n"},
                   {"sort"},
                   "a\nb\nc\n"},
        JoinedCase{"an empty file adds no line", {"b\n", "", "a\n"}, {"sort"}, "a\nb\n"},
        JoinedCase{"a filter keeps lines of every file",
                   {"\x82\xa0x\r\n", "y\r\n\x82\xa0z"},
                   {"extract", "-m", "prefix", "あ"},
                   "\x82\xa0x\r\n\x82\xa0z"},
        JoinedCase{"records end at NUL across files",
                   {std::string("b\0", 2), "a"},
                   {"sort", "-z"},
                   std::string("a\0b", 3)},
        JoinedCase{"a given line break is taken as it stands",
                   {"b\r\n", "a\n"},
                   {"sort", "--line-break=lf"},
                   "a\nb\r\n"},
        JoinedCase{"UTF-16 files join at whole units, the first file's mark kept",
                   {EncodedText(u"c\r\nb", "utf-16le"), EncodedText(u"a\r\n", "utf-16le")},
                   {"sort"},
                   EncodedText(u"a\r\nb\r\nc\r\n", "utf-16le")},
        JoinedCase{"a UTF-16 file that ends with its break gets no other",
                   {EncodedText(u"b\r\n", "utf-16le"), EncodedText(u"a\r\n", "utf-16le")},
                   {"extract", ""},
                   EncodedText(u"b\r\na\r\n", "utf-16le")},
        JoinedCase{"big-endian LF files, a 0A byte inside a character telling no break",
                   {EncodedText(u"b\u0A0A", "utf-16be"), EncodedText(u"a\n", "utf-16be")},
                   {"sort"},
                   EncodedText(u"a\nb\u0A0A\n", "utf-16be")},
        JoinedCase{"the odd last byte of the last UTF-16 file stays at the end",
                   {EncodedText(u"b\r\n", "utf-16le"), EncodedText(u"a\r\n", "utf-16le") + "X"},
                   {"extract", ""},
                   EncodedText(u"b\r\na\r\n", "utf-16le") + "X"},
        JoinedCase{
            "UTF-16 records end at the NUL unit across files",
            {EncodedText(std::u16string(u"b\0", 2), "utf-16le"), EncodedText(u"a", "utf-16le")},
            {"sort", "-z"},
            EncodedText(std::u16string(u"a\0b", 3), "utf-16le")}),
    RowName<JoinedCase>);

// --- The options end to end --------------------------------------------------------------

INSTANTIATE_TEST_SUITE_P(Options, CliOutputTest,
                         testing::Values(OutputCase{"bundled options with a range",
                                                    {"sort", "-qnc3-4"},
                                                    "a 10x\nb 9 y\nc -1\n",
                                                    "c -1\nb 9 y\na 10x\n"},
                                         OutputCase{"fields by a separator, options after the file",
                                                    {"sort", "-t,", "-f2-2", "-s"},
                                                    "x,b,1\ny,a,2\nz,b,0\n",
                                                    "y,a,2\nx,b,1\nz,b,0\n"},
                                         OutputCase{"unique descending in code page 932",
                                                    {"sort", "--uniq", "--desc"},
                                                    "\x82\xa0\r\n\x83\x41\r\nb\r\nB\r\n",
                                                    "\x82\xa0\r\nb\r\n"},
                                         OutputCase{"ignoring case and width",
                                                    {"extract", "-i", "ａｐｐｌｅ"},
                                                    "APPLE pie\npear\napple\n",
                                                    "APPLE pie\napple\n"},
                                         OutputCase{"a regular expression, case-insensitive",
                                                    {"delete", "-im", "regex", "^[a-c]"},
                                                    "Apple\ndate\nbanana\n",
                                                    "date\n"},
                                         OutputCase{"NUL records, CR LF inside",
                                                    {"sort", "-z"},
                                                    std::string("b\r\n1\0a\r\n2\0", 10),
                                                    std::string("a\r\n2\0b\r\n1\0", 10),
                                                    Feed::StandardInput}),
                         RowName<OutputCase>);

// Each write to /dev/full fails for want of space. The message has to name standard output, for
// which there is no path, and the status is that of a file error.
TEST_F(CliTest, FullStandardOutputIsAWriteError) {
    WriteBytes(InWork("in.txt"), "b\r\na\r\n");
    CliRunSetup setup;
    setup.standardOutputPath = "/dev/full";
    const CliRun run = Run({"sort", InWork("in.txt")}, setup);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "tavisk-lines: cannot write 'standard output': No space left on device\n");
}

// Checks the plain case of giving the new file to the owner of the old one; the table further down
// adds modes, links and a run by another user.
TEST_F(CliTest, OutputReplacesAFileKeepingItsOwner) {
    if (geteuid() != 0) GTEST_SKIP() << "only root may give a file to another user";
    WriteBytes(InWork("out.txt"), "old\r\n");
    // The ids need no account behind them, and as user and group differ, a mix-up of the two would
    // show.
    ASSERT_EQ(chown(InWork("out.txt").c_str(), 1234, 5678), 0);
    CliRunSetup setup;
    setup.standardInput = "b\r\na\r\n";

    EXPECT_EQ(Run({"sort", "-o", InWork("out.txt")}, setup).exitCode, 0);

    struct stat replaced {};
    // Asks about the file that stands at OUT after the run, which is a different one if the old
    // file was replaced.
    ASSERT_EQ(stat(InWork("out.txt").c_str(), &replaced), 0);
    EXPECT_EQ(replaced.st_uid, 1234u);
    EXPECT_EQ(replaced.st_gid, 5678u);
    EXPECT_EQ(ReadBytes(InWork("out.txt")), "a\r\nb\r\n");
}

// --- Replacing OUT: whose it stays, its special bits, where a link leads -------------------

constexpr uid_t kNobody = 65534;
// The same ids that StartCli gives to setpriv. They have to stay equal, because the rows compare
// the owner of files made by such a run with them.
constexpr gid_t kNogroup = 65534;

// A link may lead to a file or to a name that does not exist yet; the two differ in whether there
// is an owner and a mode to keep.
enum class OutKind { RegularFile, LinkToAFile, DanglingLink, Nothing };

// The rows fill the fields by position, so the order here is part of the table: a field put in
// between would shift the values after it.
struct ReplacedOutputRow {
    const char* name;
    bool asNobody;     // run by nobody; else by root
    OutKind kind;      // what stands at OUT before the run
    // For a dangling link and for nothing at all there is no file beforehand, and the test does
    // not look at the mode, owner and group given here.
    mode_t mode;       // of the file before, when there is one
    uid_t uid;         // its owner
    gid_t gid;         // and group
    mode_t modeAfter;  // 0: a new file's, 0666 less the umask
    // Who is expected to own the file after the run; this differs from `uid` when the user of the
    // run may not give files away.
    uid_t uidAfter;
    gid_t gidAfter;
};

// Each row stands for one mix of user, kind of OUT and mode.
class CliReplacedOutputTest : public CliTest,
                              public testing::WithParamInterface<ReplacedOutputRow> {};

// The file a run writes is at work/files/out.txt; a link at work/out.txt points to it by a
// relative path. Every folder is open to nobody, so that its rows can make their temporary file.
TEST_P(CliReplacedOutputTest, KeepsOwnerModeAndBitsAndFollowsLinks) {
    const ReplacedOutputRow& row = GetParam();
    if (geteuid() != 0) {
        GTEST_SKIP() << "the rows give files to nobody and run as nobody, which only root may do";
    }
    // The rows for nobody go through this program; without it they could not even start, so the
    // test is skipped and not failed.
    if (access("/usr/bin/setpriv", X_OK) != 0)
        GTEST_SKIP() << "no /usr/bin/setpriv to run as nobody";
    // mkdtemp makes its folder for the owner alone, so nobody could not pass through root_. The
    // capture folder needs no such change: StartCli's file actions open the streams before setpriv
    // changes the user.
    for (const fs::path& folder : {root_, work_}) fs::permissions(folder, fs::perms::all);
    fs::create_directory(work_ / "files");
    fs::permissions(work_ / "files", fs::perms::all);
    const std::string file = InWork("files/out.txt");
    const bool link = row.kind == OutKind::LinkToAFile || row.kind == OutKind::DanglingLink;
    // What the command line gets as OUT, while `file` is where the bytes have to arrive; without a
    // link the two are the same.
    const std::string out = link ? InWork("out.txt") : file;
    // A relative target counts from the link's own folder, so this leads to work/files/out.txt.
    if (link) fs::create_symlink("files/out.txt", out);
    if (row.kind == OutKind::RegularFile || row.kind == OutKind::LinkToAFile) {
        WriteBytes(file, "old\r\n");
        ASSERT_EQ(chown(file.c_str(), row.uid, row.gid), 0);
        ASSERT_EQ(chmod(file.c_str(), row.mode), 0);  // after chown, which clears the bits
    }
    // The umask can only be read by setting it, so it is set to 0 and put back at once. The child
    // inherits it, which makes it the right one for the mode of a new file.
    const mode_t mask = umask(0);
    umask(mask);
    CliRunSetup setup;
    setup.standardInput = "b\r\na\r\n";
    setup.asNobody = row.asNobody;

    const CliRun run = Run({"sort", "-o", out}, setup);

    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(ReadBytes(file), "a\r\nb\r\n");
    struct stat after {};
    ASSERT_EQ(stat(file.c_str(), &after), 0);
    // 07777 takes the permissions together with setuid, setgid and sticky. For a new file under a
    // umask of 022 the expected mode is 0666 & ~022 = 0644.
    EXPECT_EQ(after.st_mode & 07777, row.modeAfter != 0 ? row.modeAfter : 0666 & ~mask);
    EXPECT_EQ(after.st_uid, row.uidAfter);
    EXPECT_EQ(after.st_gid, row.gidAfter);
    // Compares with `link` and not with true, so that the rows without a link also check that none
    // has appeared.
    EXPECT_EQ(fs::is_symlink(out), link) << "a link stays a link";
    // Lists the folder of the real file: behind a link, that is where a temporary file would have
    // to stand to be renamed into place.
    std::set<std::string> files;
    for (const auto& entry : fs::directory_iterator(work_ / "files")) {
        files.insert(entry.path().filename().string());
    }
    EXPECT_EQ(files, std::set<std::string>{"out.txt"}) << "no temporary file left";
}

// In the last row the file belongs to root and has mode 0666, and the run is nobody's. Nobody may
// write it but cannot hand a new file to root, so the file ends up as nobody's with its mode kept.
// In the rows with a zero for the mode afterwards, the file is new and the umask decides.
INSTANTIATE_TEST_SUITE_P(
    Rows, CliReplacedOutputTest,
    testing::Values(
        ReplacedOutputRow{"root keeps another user's file theirs", false, OutKind::RegularFile,
                          0640, kNobody, kNogroup, 0640, kNobody, kNogroup},
        ReplacedOutputRow{"root keeps setuid setgid and sticky", false, OutKind::RegularFile, 07755,
                          kNobody, kNogroup, 07755, kNobody, kNogroup},
        ReplacedOutputRow{"root through a link keeps the file its owner and setgid", false,
                          OutKind::LinkToAFile, 02750, kNobody, kNogroup, 02750, kNobody, kNogroup},
        ReplacedOutputRow{"root onto a dangling link creates the file it names", false,
                          OutKind::DanglingLink, 0, 0, 0, 0, 0, 0},
        ReplacedOutputRow{"root onto nothing creates a file", false, OutKind::Nothing, 0, 0, 0, 0,
                          0, 0},
        ReplacedOutputRow{"the owner keeps setuid and setgid", true, OutKind::RegularFile, 06755,
                          kNobody, kNogroup, 06755, kNobody, kNogroup},
        ReplacedOutputRow{"the owner onto a dangling link creates a file of their own", true,
                          OutKind::DanglingLink, 0, 0, 0, 0, kNobody, kNogroup},
        ReplacedOutputRow{"a user who may not give the file away takes it, mode kept", true,
                          OutKind::RegularFile, 0666, 0, 0, 0666, kNobody, kNogroup}),
    RowName<ReplacedOutputRow>);

// --- Output that is not a regular file: written directly, never replaced -------------------

class CliSpecialOutputTest : public CliTest {
protected:
    // The base class goes first, since it makes the folders. The tests of this fixture share one
    // small input, so that they differ only in where the result goes.
    void SetUp() override {
        CliTest::SetUp();
        setup_.standardInput = "b\r\na\r\n";
    }
    // The device folder stands beside root_ and not in it, so removing root_ would not reach it;
    // its object is let go first, and then the base class removes the rest.
    void TearDown() override {
        devices_.reset();
        CliTest::TearDown();
    }
    // Device nodes of the test's own, so that no test writes to the system's /dev.
    const PrivateDevices& Devices() {
        // Made on the first call and kept, so the tests that need no device make none. The name is
        // that of the test's own folder with an ending, which keeps it apart from other tests.
        if (!devices_) devices_.emplace(root_.parent_path() / (root_.filename().string() + "-dev"));
        return *devices_;
    }
    // lstat does not follow links, so a link to a device does not pass for the device itself. The
    // numbers tell which device a node is, whatever its name.
    static bool IsCharacterDevice(const fs::path& path, unsigned major, unsigned minor) {
        struct stat node {};
        return lstat(path.c_str(), &node) == 0 && S_ISCHR(node.st_mode) &&
               node.st_rdev == makedev(major, minor);
    }
    // Also by lstat, so a link to a FIFO does not count.
    static bool IsFifo(const fs::path& path) {
        struct stat node {};
        return lstat(path.c_str(), &node) == 0 && S_ISFIFO(node.st_mode);
    }

    CliRunSetup setup_;
    // Empty until Devices() is called, and emptied again in TearDown.
    std::optional<PrivateDevices> devices_;
};

TEST_F(CliSpecialOutputTest, DevicesAreWrittenAndStayDevices) {
    // Making device nodes takes rights that a test may not have; the reason it did not work goes
    // into the skip message.
    if (!Devices().Made()) GTEST_SKIP() << "no device nodes of our own: " << Devices().WhyNot();
    const std::string null = Devices() / "null";
    const std::string full = Devices() / "full";
    // A link in the work folder that leads out of it to the device, so that following the link is
    // tested together with the device.
    fs::create_symlink(null, InWork("link-to-null"));
    struct {
        const char* name;
        std::string out;
        int exitCode;
        std::string err;
    } rows[] = {
        {"the null device takes the result", null, 0, ""},
        {"a link to the null device", InWork("link-to-null"), 0, ""},
        {"the full device is a write error", full, 1,
         "tavisk-lines: cannot write '" + full + "': No space left on device\n"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const CliRun run = Run({"sort", "-o", row.out}, setup_);
        EXPECT_EQ(run.exitCode, row.exitCode);
        EXPECT_EQ(run.err, row.err);
        EXPECT_EQ(run.out, "");
        // Both devices are checked after each row, not just the one written to: a run that put its
        // result in place by a rename would leave a regular file where the node was.
        EXPECT_TRUE(IsCharacterDevice(null, 1, 3));
        EXPECT_TRUE(IsCharacterDevice(full, 1, 7));
        EXPECT_TRUE(fs::is_symlink(InWork("link-to-null")));
        EXPECT_EQ(fs::read_symlink(InWork("link-to-null")), null);
        std::set<std::string> nodes;
        for (const auto& entry : fs::directory_iterator(Devices() / "")) {
            nodes.insert(entry.path().filename().string());
        }
        // The folder holds three nodes from the start. A fourth name would be a temporary file
        // made beside the device.
        EXPECT_EQ(nodes, (std::set<std::string>{"full", "null", "zero"})) << "no temporary file";
    }
}

TEST_F(CliSpecialOutputTest, AFifoWithAReaderGetsTheResult) {
    ASSERT_EQ(mkfifo(InWork("fifo").c_str(), 0644), 0);
    // The reader starts on its own before the run, because opening a FIFO for writing waits until
    // somebody reads it.
    std::future<std::string> received = ReadFifoLater(InWork("fifo"));

    const CliRun run = Run({"sort", "-o", InWork("fifo")}, setup_);

    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(received.get(), "a\r\nb\r\n");
    // The FIFO must have been written into; a file renamed over it would leave the reader without
    // a result and a regular file in its place.
    EXPECT_TRUE(IsFifo(InWork("fifo")));
    EXPECT_EQ(WorkFiles(), std::set<std::string>{"fifo"});
}

TEST_F(CliSpecialOutputTest, StandardOutputByNameIntoAPipe) {
    ASSERT_EQ(mkfifo(InWork("pipe").c_str(), 0644), 0);
    std::future<std::string> received = ReadFifoLater(InWork("pipe"));
    // The FIFO becomes the run's standard output, so /dev/stdout leads to a pipe and not to a
    // file. The output is not captured then, and the result is taken from the reader.
    setup_.standardOutputPath = InWork("pipe");

    const CliRun run = Run({"sort", "-o", "/dev/stdout"}, setup_);

    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(received.get(), "a\r\nb\r\n");
    EXPECT_TRUE(IsFifo(InWork("pipe")));
}

TEST_F(CliSpecialOutputTest, StandardOutputByNameKeepsTheShellsAppendMode) {
    WriteBytes(InWork("log"), "before\n");
    setup_.standardOutputPath = InWork("log");
    // Opens the log as a shell does for ">>", which puts each write at the end of the file.
    setup_.appendToStandardOutput = true;
    // Three names for the same descriptor. Each run adds one sorted copy, so the log ends with
    // three of them after its first line; a run that opened the file anew without append mode
    // would write over "before".
    for (const char* name : {"/dev/stdout", "/dev/fd/1", "/proc/self/fd/1"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(Run({"sort", "-o", name}, setup_).exitCode, 0);
    }
    EXPECT_EQ(ReadBytes(InWork("log")), "before\na\r\nb\r\na\r\nb\r\na\r\nb\r\n");
    EXPECT_EQ(WorkFiles(), std::set<std::string>{"log"});
}

TEST_F(CliSpecialOutputTest, ASocketFileGetsTheResultThroughAConnection) {
    // The listener makes the socket file, which the run has to connect to: a socket in the file
    // system cannot be opened like a file.
    std::future<std::string> received = ReceiveOnSocketLater(InWork("socket"));

    const CliRun run = Run({"sort", "-o", InWork("socket")}, setup_);

    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(received.get(), "a\r\nb\r\n");
    // The socket file must still be one, as with the FIFO and the devices.
    EXPECT_TRUE(fs::is_socket(InWork("socket")));
}

// --- Interrupts: the temporary file goes, OUT stays ------------------------------------------

// A result large enough that its writing is still going on when the signal comes.
const std::string& LargeDocument() {
    // Built on the first call and kept for the whole process, since several tests use it and
    // building 96 MB takes time.
    static const std::string document = [] {
        std::string text;
        // The numbers jump about, so that a sort has work to do: they begin with 0, 7919, 15838,
        // and at n = 127 the product 1005713 comes back to 5710. With lines of about 73 bytes n
        // passes a million, where the product no longer fits 32 bits; hence the 64-bit factor.
        for (int n = 0; text.size() < 96'000'000; ++n) {
            text += "line " + std::to_string(std::int64_t{n} * 7919 % 1'000'003) +
                    std::string(60, 'x') + "\r\n";
        }
        return text;
    }();
    return document;
}

// Waits until a temporary file beside `out` has begun to fill; its path, or empty when none
// came within the stream wait.
fs::path TemporaryFileBeingWritten(const fs::path& out) {
    // The name a temporary file is known by here: for out.txt it begins with ".out.txt.".
    const std::string prefix = "." + out.filename().string() + ".";
    const auto deadline = std::chrono::steady_clock::now() + kStreamWait;
    // The folder is listed afresh on each pass, since the file appears while the test is looking.
    while (std::chrono::steady_clock::now() < deadline) {
        for (const auto& entry : fs::directory_iterator(out.parent_path())) {
            std::error_code error;
            if (entry.path().filename().string().starts_with(prefix) &&
                fs::file_size(entry.path(), error) > 0) {
                return entry.path();
            }
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return {};
}

class CliInterruptTest : public CliTest, public testing::WithParamInterface<int> {};

// The order matters: start, wait until part of the result is written, send the signal, wait for
// the end. A signal sent too early would find no temporary file to remove, and the test would show
// nothing.
TEST_P(CliInterruptTest, RemovesTheTemporaryFileAndEndsByTheSignal) {
    const int signal = GetParam();
    WriteBytes(InWork("in.txt"), LargeDocument());
    WriteBytes(InWork("out.txt"), "untouched\r\n");

    // An empty TEXT is held by each line, so the filter keeps them all and the result is as large
    // as the input, which gives the signal time to arrive during the writing.
    const StartedCli started =
        StartCli({"extract", "", "-o", InWork("out.txt"), InWork("in.txt")}, {}, capture_);
    const fs::path temporary = TemporaryFileBeingWritten(InWork("out.txt"));
    if (!temporary.empty()) kill(started.pid, signal);
    // The run is waited for even when no temporary file was seen, so no child is left behind when
    // the assertion after it fails.
    const CliRun run = FinishCli(started);

    ASSERT_FALSE(temporary.empty()) << "the run ended before its result was being written";
    // 130 for SIGINT, 143 for SIGTERM and 129 for SIGHUP. A program that caught the signal and
    // then left by exit would give its own status, unless it imitated these.
    EXPECT_EQ(run.exitCode, 128 + signal) << run.err;
    EXPECT_EQ(ReadBytes(InWork("out.txt")), "untouched\r\n");
    EXPECT_EQ(WorkFiles(), (std::set<std::string>{"in.txt", "out.txt"}));
}

INSTANTIATE_TEST_SUITE_P(Signals, CliInterruptTest, testing::Values(SIGINT, SIGTERM, SIGHUP),
                         [](const testing::TestParamInfo<int>& info) {
                             // sigabbrev_np gives the name without its SIG, such as "INT" for
                             // SIGINT, which makes a valid ending for a test's name.
                             return std::string(sigabbrev_np(info.param));
                         });

// A document of LargeDocument's size whose first half is of lines with "drop": a delete of them
// keeps nothing at first, and then writes the kept lines straight from where they stand in the
// mapped input (a delete copies no line).
const std::string& HalfKeptDocument() {
    static const std::string document = [] {
        std::string text;
        // Measured in bytes: the word at the start of a line changes once the text has reached
        // this size.
        const std::size_t half = LargeDocument().size() / 2;
        for (int n = 0; text.size() < LargeDocument().size(); ++n) {
            // The size is read before the line is added, so the line that crosses the middle still
            // begins with "drop". KEEP does not contain the searched word, and neither do the
            // digits or the x's.
            text += (text.size() < half ? "drop " : "KEEP ") + std::to_string(n) +
                    std::string(60, 'x') + "\r\n";
        }
        return text;
    }();
    return document;
}

// A command together with the document it reads, for the runs whose input is cut.
struct CutShortRow {
    const char* name;
    std::vector<std::string> command;
    // A function and not the text itself: the table is built when the tests are registered, and
    // the large document only when a row really runs.
    const std::string& (*document)();
};

class CliCutShortTest : public CliTest, public testing::WithParamInterface<CutShortRow> {};

// A mapped input that another program cuts short while the result is being written: a clear
// failure, not a crash, and OUT stays as it was. The run learns of it in a bus error, or from a
// write that finds the bytes it was given gone (EFAULT); either way the fault is the input's,
// told once, however many threads met it.
TEST_P(CliCutShortTest, AnInputCutShortWhileItIsReadEndsWithOneMessageNamingIt) {
    const CutShortRow& row = GetParam();
    // The name holds an escape character, so the message must show it as \033 in quotes, and no
    // control sequence may reach the terminal through it.
    const std::string in = InWork("in\x1B[7m.txt");
    WriteBytes(in, row.document());
    WriteBytes(InWork("out.txt"), "untouched\r\n");
    std::vector<std::string> args = row.command;
    args.insert(args.end(), {"-o", InWork("out.txt"), in});

    const StartedCli started = StartCli(args, {}, capture_);
    const fs::path temporary = TemporaryFileBeingWritten(InWork("out.txt"));
    // Cuts the very file that the run has open, without putting another in its place, so the pages
    // the run has mapped lose their bytes.
    if (!temporary.empty()) fs::resize_file(in, 0);
    // Waits for the run before anything is checked, whether or not the file was cut.
    const CliRun run = FinishCli(started);

    ASSERT_FALSE(temporary.empty()) << "the run ended before its result was being written";
    EXPECT_EQ(run.exitCode, 1);
    // The whole of standard error is compared, so a second message from another thread would fail
    // the test.
    EXPECT_EQ(run.err, "tavisk-lines: cannot read '" + InWork("in") +
                           "'$'\\033''[7m.txt': the file was cut short by another program while "
                           "it was read\n");
    EXPECT_TRUE(ReadBytes(InWork("out.txt")) == "untouched\r\n");
    // The cut input is still there under its odd name, and of the temporary file nothing is left.
    EXPECT_EQ(WorkFiles(), (std::set<std::string>{"in\x1B[7m.txt", "out.txt"}));
}

// The lines a delete keeps go out from where they stand in the mapped input.
// With OUT a FIFO whose reader pauses after the first bytes, the run is in the middle of such a
// write when the input is cut: the write finds its bytes gone (EFAULT), which is the input's
// fault, not OUT's.
TEST_F(CliTest, AWriteFromAnInputCutShortBlamesTheInput) {
    const std::string in = InWork("in.txt");
    WriteBytes(in, HalfKeptDocument());
    // OUT is a FIFO here, which holds only a little: once it is full the run waits inside a write,
    // and that is the moment the test needs.
    ASSERT_EQ(mkfifo(InWork("out").c_str(), 0644), 0);
    std::future<std::size_t> read =
        ReadFifoWithAPause(InWork("out"), [&] { fs::resize_file(in, 0); });

    // Run returns only when the program has ended, while the reader works on its own and cuts the
    // input during its pause.
    const CliRun run = Run({"delete", "drop", "-o", InWork("out"), in});

    // The kept lines make up about half of the document. A reader that got less than that shows
    // that the cut came before the whole result was written.
    EXPECT_LT(read.get(), HalfKeptDocument().size() / 2) << "the input was cut after the run";
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "tavisk-lines: cannot read '" + in +
                           "': the file was cut short by another program while it was read\n");
}

INSTANTIATE_TEST_SUITE_P(
    Rows, CliCutShortTest,
    testing::Values(
        CutShortRow{"a filter that reads on while it writes", {"extract", ""}, LargeDocument},
        CutShortRow{"a sort that gathers its lines on every core", {"sort"}, LargeDocument}),
    RowName<CutShortRow>);

// --- Endless input: a clean refusal once memory runs out -------------------------------------

TEST_F(CliTest, EndlessInputEndsWithNotEnoughMemory) {
    ASSERT_EQ(mkfifo(InWork("endless").c_str(), 0644), 0);
    // The feeder starts beforehand and works on its own; only the second row opens the FIFO for
    // reading.
    std::future<void> feeding = FeedFifoEndlessly(InWork("endless"));
    struct {
        const char* name;
        std::vector<std::string> args;
        // Empty for the row that names its input as FILE; the run then gets an empty file as
        // standard input.
        std::string standardInputPath;
    } rows[] = {
        {"the zero device as FILE", {"sort", "-o", InWork("out.txt"), "/dev/zero"}, ""},
        {"an endless pipe", {"sort", "-o", InWork("out.txt")}, InWork("endless")},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        CliRunSetup setup;
        // The limit makes memory run out after a few hundred megabytes, whatever the machine has;
        // without it the run would go on taking memory until the system stepped in.
        setup.addressSpaceLimit = "268435456";  // 256 MiB
        setup.standardInputPath = row.standardInputPath;
        const CliRun run = Run(row.args, setup);
        EXPECT_EQ(run.exitCode, 1);
        // One fixed line, with no file name in it, so both rows can expect the same text.
        EXPECT_EQ(run.err, "tavisk-lines: not enough memory for this file\n");
        // OUT did not exist before, and a run that never had the whole input must not make it.
        EXPECT_FALSE(fs::exists(InWork("out.txt")));
    }
    // Waits for the feeder to end and throws here what went wrong in it.
    feeding.get();
}

// --- Filters stream: a line is answered when it arrives ------------------------------------

// What the file at `path` holds once it holds at least `count` bytes, or when the stream wait
// has passed.
std::string ContentOnceItHas(const fs::path& path, std::size_t count) {
    // When the time is over it returns what there is, without failing itself: the caller's
    // comparison then shows how far the output had come.
    const auto deadline = std::chrono::steady_clock::now() + kStreamWait;
    std::string content = ReadBytes(path);
    while (content.size() < count && std::chrono::steady_clock::now() < deadline) {
        // A short sleep between the looks at the file, so that the wait does not take a whole core
        // from the run it waits for.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        content = ReadBytes(path);
    }
    return content;
}

// write may take only a part, so the rest is offered again until nothing is left. ASSERT_GT needs
// a function without a result, and when it fails it leaves this function alone; the test calling
// it goes on.
void WriteAllTo(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = write(fd, bytes.data(), bytes.size());
        ASSERT_GT(written, 0);
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
}

// A pipe that pauses after a kept line: the line is out, whole, while the pipe is still open.
TEST_F(CliTest, AFilterAnswersALineOfAPausingPipeBeforeTheInputEnds) {
    ASSERT_EQ(mkfifo(InWork("pipe").c_str(), 0644), 0);
    // The run opens the pipe before it starts, and waits for its writer.
    std::future<int> writerOpened = std::async(
        std::launch::async, [&] { return open(InWork("pipe").c_str(), O_WRONLY | O_CLOEXEC); });
    CliRunSetup setup;
    setup.standardInputPath = InWork("pipe");
    const StartedCli started = StartCli({"extract", "-m", "prefix", "ERR"}, setup, capture_);
    // Opening either end of a FIFO waits for the other, so the writer opens on its own thread
    // while StartCli opens the reader. O_CLOEXEC keeps the writing end out of the child, which
    // would otherwise hold its own input open and never see its end.
    const int writer = writerOpened.get();
    ASSERT_GE(writer, 0);

    WriteAllTo(writer, "ERR 1\nok 2\n");
    // Six bytes are "ERR 1\n". Reading them while the writer is still open proves that the line
    // did not wait for the end of the input.
    const std::string beforeTheEnd = ContentOnceItHas(started.outPath, 6);
    WriteAllTo(writer, "ERR 3\nok 4\n");
    // Closes the last writing end, which is what ends the run's input; FinishCli would otherwise
    // wait for a run that waits for more.
    close(writer);
    const CliRun run = FinishCli(started);

    EXPECT_EQ(beforeTheEnd, "ERR 1\n");
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // The second kept line follows the first one in the same output, and the lines with "ok" are
    // in neither check.
    EXPECT_EQ(run.out, "ERR 1\nERR 3\n");
}

// --- The sort in a bounded buffer: stable, through temporary files ---------------------------

// A document of `lines` lines in code page 932, keys repeated so that equal keys meet in
// different runs.
std::string ManyLines(std::size_t lines) {
    // Letters in both cases, kana in full and half width and an empty word, so that keys of one
    // and of two bytes, and keys equal but for case or width, come together.
    const char* const words[] = {"\x82\xa0", "a", "B", "\x83\x41", "b", "\xb1", "", "A"};
    std::string text;
    for (std::size_t i = 0; i < lines; ++i) {
        text += words[i * 7 % 8];
        text += words[i * 3 % 8];
        text += std::to_string(i) + "\r\n";
    }
    return text;
}

class CliBoundedSortTest : public CliTest {
protected:
    // Gives the runs a folder of their own for temporary files. What is left in it can only come
    // from the run, which could not be said of the system's folder.
    void SetUp() override {
        CliTest::SetUp();
        fs::create_directory(temporary_ = root_ / "tmp");
    }
    // Puts the command in front and the temporary folder at the end, behind a file name if there
    // is one, so callers pass only what is special to their run. The list is taken by value and
    // the caller's stays as it is.
    std::vector<std::string> SortArgs(std::vector<std::string> args) const {
        args.insert(args.begin(), "sort");
        args.push_back("-T");
        args.push_back(temporary_.string());
        return args;
    }
    // Meant for after a run, once the program has ended; during one, its runs may stand there.
    bool TemporaryFolderIsEmpty() const { return fs::is_empty(temporary_); }
    fs::path temporary_;
};

// Many runs (a few lines each, merged in pairs) give the stable sort of the whole document.
TEST_F(CliBoundedSortTest, GivesTheStableSortOfTheWholeDocument) {
    const struct {
        const char* name;
        std::string bytes;
        // The buffer size decides how many runs there are: "1b" gives a document cut as finely as
        // possible, 64M one that fits in a single run.
        std::vector<std::string> args;
        std::int32_t column;
        SortOrder direction;
    } rows[] = {
        {"many runs", ManyLines(3000), {"-S", "4K"}, 1, SortOrder::Ascending},
        {"more runs than three-way merges take: passes that leave some of them for the next",
         ManyLines(20000),
         {"-S", "200K"},
         1,
         SortOrder::Ascending},
        {"many runs descending",
         ManyLines(3000),
         {"-S", "4K", "--descending"},
         1,
         SortOrder::Descending},
        {"a line a run at column 3",
         ManyLines(200),
         {"-S", "1b", "-c", "3"},
         3,
         SortOrder::Ascending},
        {"one run", ManyLines(200), {"--buffer-size=64M"}, 1, SortOrder::Ascending},
        {"no final break", "q\r\np\r\nr", {"-S", "1b"}, 1, SortOrder::Ascending},
        {"all keys equal", "w\nx\ny\nz\n", {"-S", "1b"}, 9, SortOrder::Descending},
        {"utf-8 with its mark",
         "\xef\xbb\xbf\xe3\x81\x82\r\nb\r\na\r\n",
         {"-S", "1b"},
         1,
         SortOrder::Ascending},
        {"empty", "", {"-S", "1b"}, 1, SortOrder::Ascending},
        {"a key the collation table cannot weigh after runs that it coded",
         "b\na\xc3\xa9\nc\n\xf0\x9f\x98\x80\nB\nA\n",
         {"-S", "1b"},
         1,
         SortOrder::Ascending},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // The expected text comes from a separate stable sort written for the tests, so the
        // program is not compared with itself alone. Three runs are then held against it: the
        // stable sort in memory, the bounded sort of a file and the bounded sort of a pipe.
        const std::string expected = StableSortOnTheText(row.bytes, row.column, row.direction,
                                                         DetectDocumentForm(row.bytes));
        CliRunSetup stable;
        stable.standardInput = row.bytes;
        std::vector<std::string> inMemory = {"sort", "-s", "-c", std::to_string(row.column)};
        if (row.direction == SortOrder::Descending) inMemory.push_back("--descending");
        // Checks the stable sort in memory first, because the next tests take its output as what
        // the bounded sort must give.
        EXPECT_EQ(Run(inMemory, stable).out, expected) << "sort -s";
        WriteBytes(InWork("in.txt"), row.bytes);
        std::vector<std::string> fromFile = row.args;
        fromFile.push_back(InWork("in.txt"));
        const CliRun file = Run(SortArgs(fromFile));
        EXPECT_EQ(file.exitCode, 0) << file.err;
        EXPECT_EQ(file.out, expected);
        CliRunSetup pipe;
        pipe.standardInput = row.bytes;
        // The row's own arguments without a file name, so the input comes through standard input,
        // whose size is not among the arguments.
        const CliRun piped = Run(SortArgs(row.args), pipe);
        EXPECT_EQ(piped.exitCode, 0) << piped.err;
        EXPECT_EQ(piped.out, expected);
        // Checked after both bounded runs, so a file left by either of them shows.
        EXPECT_TRUE(TemporaryFolderIsEmpty());
    }
}

// sort -S gives the bytes of sort -s, with every option of a sort, in many runs.
TEST_F(CliBoundedSortTest, GivesTheBytesOfTheStableSortInMemoryWithEveryOption) {
    std::string numbers;
    // Sign, fraction and tail change at different steps, which mixes them: i = 0 gives "0.5x", i =
    // 1 gives "-37あ", i = 2 gives " 74あ", and i = 3 gives a full-width minus before "10.5あ".
    for (int i = 0; i < 400; ++i) {
        const char* const signs[] = {"", "-", " ", "\xef\xbc\x8d"};
        numbers += std::string(signs[i % 4]) + std::to_string(i * 37 % 101) +
                   (i % 3 == 0 ? ".5" : "") + (i % 5 == 0 ? "x" : "\xe3\x81\x82") + "\n";
    }
    std::string fields;
    // Three fields with tabs between them: i = 1 gives "id1", "7" and "b", i = 2 gives "id2", "1"
    // and "A". The second field has only 13 values, so many lines tie on it.
    for (int i = 0; i < 400; ++i) {
        fields += "id" + std::to_string(i) + "\t" + std::to_string(i * 7 % 13) + "\t" +
                  (i % 2 ? "b" : "A") + "\r\n";
    }
    std::string records;
    // Records ended by NUL, each second one with a line break inside: i = 1 gives "11a" and a line
    // feed, i = 2 gives "5". A sort that still cut at line breaks would tear the first kind apart.
    for (int i = 0; i < 300; ++i)
        records += std::to_string(i * 11 % 17) + (i % 2 ? "a\n" : "") + '\0';
    const struct {
        const char* name;
        // A pointer, because several rows read the same document.
        const std::string* bytes;
        std::vector<std::string> args;
    } rows[] = {
        {"numeric", &numbers, {"-n"}},
        {"numeric descending", &numbers, {"-n", "--descending"}},
        {"unique", &numbers, {"-u", "-c", "2"}},
        {"numeric unique", &numbers, {"-nu"}},
        {"unique descending", &fields, {"-u", "-f", "2", "--descending"}},
        {"fields", &fields, {"-f", "2-3"}},
        {"column range", &fields, {"-c", "3-4"}},
        {"records at nul", &records, {"-z"}},
        {"records at nul numeric unique", &records, {"-z", "-nu"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        WriteBytes(InWork("in.txt"), *row.bytes);
        std::vector<std::string> inMemory = {"sort", "-s"};
        inMemory.insert(inMemory.end(), row.args.begin(), row.args.end());
        inMemory.push_back(InWork("in.txt"));
        const CliRun expected = Run(inMemory);
        // The output in memory is the measure for the bounded run, so the row stops here if that
        // run failed; two failed runs with no output would otherwise look equal.
        ASSERT_EQ(expected.exitCode, 0) << expected.err;
        // The same options as before, with only the buffer size added, so a difference can come
        // from nothing else.
        std::vector<std::string> bounded = {"-S", "2K"};
        bounded.insert(bounded.end(), row.args.begin(), row.args.end());
        bounded.push_back(InWork("in.txt"));
        const CliRun run = Run(SortArgs(bounded));
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.out, expected.out);
        EXPECT_TRUE(TemporaryFolderIsEmpty());
    }
}

// EUC-JP and UTF-16 of either byte order, with and without the mark, CR LF and LF, ended or
// not, a UTF-16 file's odd last byte: sort -S in many runs gives the bytes of sort -s, from a
// file and from a pipe, with the options that cut and compare keys.
TEST_F(CliBoundedSortTest, GivesTheBytesOfTheStableSortOfEucJpAndUtf16Documents) {
    // Seeded with a fixed number, so each round builds the same document every time and a failing
    // round can be run again.
    std::mt19937 random(2612);
    // Some pieces are chosen for their bytes in UTF-16: U+0A41 and U+0D15 contain 0A and 0D
    // without being a break, U+4E00 contains a zero byte, and U+1F600 takes two units. A cut made
    // at bytes instead of units would go wrong on them.
    const std::u16string_view pieces[] = {u"a",      u"B",      u"1",      u"-2",        u"10",
                                          u",",      u"\u3042", u"\u30A2", u"\uFF71",    u"\u6F22",
                                          u"\u0A41", u"\u4E00", u"\u0D15", u"\U0001F600"};
    const struct {
        const char* name;
        TextEncoding encoding;
        const char* option;
    } encodings[] = {{"euc-jp", TextEncoding::EucJp, "euc-jp"},
                     {"utf-16le", TextEncoding::Utf16Le, "utf-16le"},
                     {"utf-16be", TextEncoding::Utf16Be, "utf-16be"}};
    const std::vector<std::string> optionRows[] = {
        {"-c", "2"}, {"-n"}, {"-u", "-c", "1-2"}, {"-t,", "-f", "2", "--descending"}, {"-nu"}};
    // The remainders of the round number choose the form and the options. Round 5, for example,
    // gives UTF-16BE (5 % 3 = 2) with a mark (5 % 6 is at least 3), CR LF (5 % 12 is below 6), an
    // odd last byte (5 % 4 = 1) and the options "-c 2" (5 % 5 = 0).
    for (int round = 0; round < 36; ++round) {
        const auto& encoding = encodings[round % 3];
        const bool utf16 = encoding.encoding != TextEncoding::EucJp;
        // EUC-JP gets no mark, whatever the round; only the UTF-16 forms have one in half of their
        // rounds.
        const DocumentForm form{encoding.encoding, utf16 && round % 6 >= 3,
                                round % 12 >= 6 ? LineBreak::Lf : LineBreak::CrLf};
        std::u16string text;
        const std::size_t lines = 1 + random() % 120;
        for (std::size_t i = 0; i < lines; ++i) {
            // From none to four pieces, so empty lines and lines shorter than the column occur as
            // well.
            const std::size_t length = random() % 5;
            for (std::size_t k = 0; k < length; ++k) text += pieces[random() % std::size(pieces)];
            // Each line but the last has its break, and the last has one about half of the time,
            // as the result must end the way the input did.
            if (i + 1 < lines || random() % 2 == 0) text += LineBreakText(form.lineBreak);
        }
        std::string bytes = EncodeDocument(text, form);
        // An odd last byte, which a sort that moves its line writes as its escape's unit.
        if (utf16 && round % 4 == 1) bytes += 'q';
        const std::vector<std::string>& options = optionRows[round % std::size(optionRows)];
        SCOPED_TRACE(testing::Message()
                     << "round " << round << " " << encoding.name
                     << (form.byteOrderMark ? " marked" : "") << " options " << options[0]);
        WriteBytes(InWork("in.txt"), bytes);
        // The encoding is given by name: a short text without a mark could be taken for another
        // encoding, and the comparison would then test something else.
        std::vector<std::string> inMemory = {"sort", "-s", "--encoding", encoding.option};
        inMemory.insert(inMemory.end(), options.begin(), options.end());
        inMemory.push_back(InWork("in.txt"));
        const CliRun expected = Run(inMemory);
        ASSERT_EQ(expected.exitCode, 0) << expected.err;
        // The two sizes cut the same document in different places, and the bytes that come out
        // must not depend on that.
        for (const char* size : {"1b", "2K"}) {
            std::vector<std::string> bounded = {"-S", size, "--encoding", encoding.option};
            bounded.insert(bounded.end(), options.begin(), options.end());
            CliRunSetup pipe;
            pipe.standardInput = bytes;
            const CliRun piped = Run(SortArgs(bounded), pipe);
            EXPECT_EQ(piped.exitCode, 0) << piped.err;
            EXPECT_EQ(piped.out, expected.out) << "a pipe, -S " << size;
            // The pipe is tried first, with the arguments as they are; the file's name is added
            // only now for the second run.
            bounded.push_back(InWork("in.txt"));
            const CliRun file = Run(SortArgs(bounded));
            EXPECT_EQ(file.exitCode, 0) << file.err;
            EXPECT_EQ(file.out, expected.out) << "a file, -S " << size;
        }
        EXPECT_TRUE(TemporaryFolderIsEmpty());
    }
}

TEST_F(CliBoundedSortTest, BufferSizeTakesTheUnitsOfGnuSort) {
    const std::string bytes = ManyLines(100);
    WriteBytes(InWork("in.txt"), bytes);
    const std::string expected =
        StableSortOnTheText(bytes, 1, SortOrder::Ascending, DetectDocumentForm(bytes));
    // The size changes how the work is divided and not the result, so every accepted way of
    // writing it has to give the same bytes.
    for (const char* size : {"100b", "1", "3K", "3k", "2M", "1G"}) {
        SCOPED_TRACE(size);
        const CliRun run = Run(SortArgs({"-S", size, InWork("in.txt")}));
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.out, expected);
    }
    // Zero, a unit without a number, an unknown unit, a sign, a fraction, nothing at all, and a
    // number beyond 64 bits. Each is a fault in the call and not in a file, hence the status 2.
    for (const char* size : {"0", "K", "1X", "-1", "1.5M", "", "99999999999999999999G"}) {
        SCOPED_TRACE(size);
        const CliRun run = Run(SortArgs({"-S", size, InWork("in.txt")}));
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_NE(run.err.find("invalid buffer size"), std::string::npos) << run.err;
    }
}

TEST_F(CliBoundedSortTest, AMissingTemporaryFolderIsAFileErrorAndOutStaysAsItWas) {
    WriteBytes(InWork("in.txt"), "b\r\na\r\n");
    WriteBytes(InWork("out.txt"), "untouched\r\n");
    // Spelled out in full, since SortArgs would add the fixture's own temporary folder, which
    // exists.
    const CliRun run = Run(
        {"sort", "-S", "1K", "-T", InWork("nowhere"), "-o", InWork("out.txt"), InWork("in.txt")});
    EXPECT_EQ(run.exitCode, 1);
    // The message must name the folder that is missing, so that it is not taken for the input or
    // for OUT.
    EXPECT_NE(run.err.find(InWork("nowhere")), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("No such file or directory"), std::string::npos) << run.err;
    EXPECT_EQ(ReadBytes(InWork("out.txt")), "untouched\r\n");
}

// A temporary folder that fills up: exit 1 with the reason, OUT as it was, nothing left.
TEST_F(CliBoundedSortTest, AFullTemporaryFolderIsAFileErrorAndLeavesNothing) {
    // A place for a small file system of the test's own, beside root_, so that removing root_ does
    // not run into it.
    const fs::path small = root_.parent_path() / (root_.filename().string() + "-small");
    PrivateTmpfs tmpfs(small, "size=64k,mode=0700");
    if (!tmpfs.Made()) GTEST_SKIP() << "no tmpfs of our own: " << tmpfs.WhyNot();
    // 20000 lines come to 173,890 bytes: 45,000 for the words, 88,890 for the digits and 40,000
    // for the breaks. The folder takes 64 KiB, so it is full before all the runs are written.
    WriteBytes(InWork("in.txt"), ManyLines(20000));
    WriteBytes(InWork("out.txt"), "untouched\r\n");
    const CliRun run =
        Run({"sort", "-S", "64K", "-T", small.string(), "-o", InWork("out.txt"), InWork("in.txt")});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("No space left on device"), std::string::npos) << run.err;
    EXPECT_EQ(ReadBytes(InWork("out.txt")), "untouched\r\n");
    // The runs already written have to go as well, not only the one that failed.
    EXPECT_TRUE(fs::is_empty(small));
    EXPECT_EQ(WorkFiles(), (std::set<std::string>{"in.txt", "out.txt"}));
}

// OUT on a disk that has room for the result and not for the input: room is set aside for a
// result of the input's size, and a disk that refuses it still takes a result that fits; one
// that does not fit is the disk's own message, with OUT as it was and nothing left beside it.
TEST_F(CliTest, ASmallDiskTakesTheResultThatFitsAndRefusesTheOneThatDoesNot) {
    const fs::path small = root_ / "small";
    PrivateTmpfs tmpfs(small, "size=64k,mode=0700");
    if (!tmpfs.Made()) GTEST_SKIP() << "no tmpfs of our own: " << tmpfs.WhyNot();
    std::string sameLines;
    // 20000 lines of 6 bytes are 120,000 bytes, more than the disk of 64 KiB holds, while the one
    // line that a unique sort keeps takes 6 bytes.
    for (int i = 0; i < 20000; ++i) sameLines += "same\r\n";
    const struct {
        // The two rows have inputs too large for the disk and differ in the size of their result,
        // which alone may decide whether the run succeeds.
        const char* name;
        std::string input;
        std::vector<std::string> args;
        int exitCode;
        std::string out;  // OUT's content afterwards
    } rows[] = {
        {"a unique sort's one line fits", sameLines, {"-u"}, 0, "same\r\n"},
        {"a sort of the whole input does not fit", ManyLines(20000), {}, 1, "untouched\r\n"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        WriteBytes(InWork("in.txt"), row.input);
        const std::string out = (small / "out.txt").string();
        // OUT is written anew for each row, so the second does not start from the first one's
        // result.
        WriteBytes(out, "untouched\r\n");
        std::vector<std::string> args = {"sort", "-o", out, InWork("in.txt")};
        // The options go directly behind the command word, in front of "-o".
        args.insert(args.begin() + 1, row.args.begin(), row.args.end());
        const CliRun run = Run(args);
        EXPECT_EQ(run.exitCode, row.exitCode) << run.err;
        if (row.exitCode == 0) {
            // Room that could not be set aside is no reason for a message when the result fits.
            EXPECT_EQ(run.err, "");
        } else {
            EXPECT_EQ(run.err,
                      "tavisk-lines: cannot write '" + out + "': No space left on device\n");
        }
        EXPECT_EQ(ReadBytes(out), row.out);
        std::set<std::string> left;
        for (const auto& entry : fs::directory_iterator(small)) {
            left.insert(entry.path().filename().string());
        }
        // The temporary file stands on the small disk too, beside OUT, and would keep its space if
        // it were left there.
        EXPECT_EQ(left, std::set<std::string>{"out.txt"}) << "no temporary file";
    }
}

// SIGTERM while the merge writes the result: the run ends by the signal, OUT stays as it was,
// and no temporary file is left, neither the runs' nor OUT's.
TEST_F(CliBoundedSortTest, ATerminationInTheMergeLeavesNoTemporaryFile) {
    // 600000 lines are about 6 MB, several times the buffer of 1M, so the sort has to write runs
    // and merge them.
    WriteBytes(InWork("in.txt"), ManyLines(600000));
    WriteBytes(InWork("out.txt"), "untouched\r\n");
    const StartedCli started =
        StartCli(SortArgs({"-S", "1M", "-o", InWork("out.txt"), InWork("in.txt")}), {}, capture_);
    // Looks beside OUT and not in the folder of the runs, so finding a file means that the result
    // is being written and the merge has begun.
    const fs::path beingWritten = TemporaryFileBeingWritten(InWork("out.txt"));
    if (!beingWritten.empty()) kill(started.pid, SIGTERM);
    const CliRun run = FinishCli(started);

    ASSERT_FALSE(beingWritten.empty()) << "the run ended before its result was being written";
    EXPECT_EQ(run.exitCode, 128 + SIGTERM) << run.err;
    EXPECT_EQ(ReadBytes(InWork("out.txt")), "untouched\r\n");
    EXPECT_EQ(WorkFiles(), (std::set<std::string>{"in.txt", "out.txt"}));
    // The runs stand in a folder other than OUT's temporary file, so each of the two places needs
    // its own check.
    EXPECT_TRUE(TemporaryFolderIsEmpty());
}

// On a terminal, the progress line counts the runs as they are made and shows the merge.
TEST_F(CliBoundedSortTest, ProgressLineShowsTheRunsAndTheMerge) {
    std::string large;
    // Counts down from a million, so the lines come in falling order. The size goes just past
    // 50,000,000 bytes, the size from which the program shows its progress.
    for (int n = 1'000'000; large.size() <= 50'000'000; --n) {
        large += "line " + std::to_string(n) + std::string(50, 'x') + "\r\n";
    }
    WriteBytes(InWork("large.txt"), large);
    int exitCode = -1;
    // "line " fills five columns, so column 6 is where the number starts.
    const std::string shown = RunCliOnTerminal(
        SortArgs({"-S", "16M", "-c", "6", "-o", InWork("out.txt"), InWork("large.txt")}),
        &exitCode);
    EXPECT_EQ(exitCode, 0);
    // Each drawing of the line starts with a carriage return, which puts it over the one before.
    // The later searches begin at this place, so the merge has to be shown after the sorting.
    const std::size_t sorting = shown.find("\rtavisk-lines: sorting ");
    ASSERT_NE(sorting, std::string::npos) << shown;
    EXPECT_NE(shown.find(" runs", sorting), std::string::npos) << shown;
    EXPECT_NE(shown.find("\rtavisk-lines: merging ", sorting), std::string::npos) << shown;
    // A carriage return and the escape code that erases to the end of the line: the progress line
    // is gone when the run ends.
    EXPECT_TRUE(shown.ends_with("\r\x1b[K")) << shown;
    // Compares sizes only: that the order is right is the matter of the tests above, and here it
    // is enough that no line was lost.
    EXPECT_EQ(ReadBytes(InWork("out.txt")).size(), large.size());
}

// --- Help, version, progress ---------------------------------------------------------------

TEST_F(CliTest, VersionIsTheProjectVersionThenTheLicence) {
    const CliRun run = Run({"--version"});
    EXPECT_EQ(run.exitCode, 0);
    // The macro is a string literal that joins with its neighbours when the test is compiled, so
    // the expected text follows the version of the build.
    EXPECT_EQ(run.out, "tavisk-lines " TAVISK_VERSION
                       "\n"
                       "Copyright (C) 2026-2027 the Tavisk authors\n"
                       "License MIT: <https://spdx.org/licenses/MIT.html>.\n"
                       "This is free software: you are free to change and redistribute it.\n"
                       "There is NO WARRANTY, to the extent permitted by law.\n");
    EXPECT_EQ(run.err, "");
}

TEST_F(CliTest, HelpDocumentsEveryCommandAndOption) {
    // Asked for in general or behind a command, the help must name all of these parts, those of
    // the other commands included.
    for (const auto& args : {std::vector<std::string>{"--help"}, {"extract", "-h"}}) {
        const CliRun run = Run(args);
        EXPECT_EQ(run.exitCode, 0);
        for (const char* part : {"sort ",
                                 "extract ",
                                 "delete ",
                                 "-c, --column N",
                                 "-c, --column N[-M]",
                                 "-f, --field N[-M]",
                                 "-t, --separator CHAR",
                                 "-n, --numeric",
                                 "-s, --stable",
                                 "-u, --unique",
                                 "-i, --ignore-case",
                                 "-z, --zero-terminated",
                                 "regex",
                                 "Several FILEs",
                                 "--descending",
                                 "-m, --mode MODE",
                                 "contains",
                                 "prefix",
                                 "suffix",
                                 "exact",
                                 "-o, --output OUT",
                                 "--version",
                                 "standard input",
                                 "50 MB",
                                 "-q, --quiet",
                                 "TERM=dumb",
                                 "Exit status",
                                 "SIGKILL",
                                 "/dev/stdout",
                                 "--encoding ENC",
                                 "auto",
                                 "cp932",
                                 "euc-jp",
                                 "utf-8",
                                 "utf-16le",
                                 "utf-16be",
                                 "is the byte that was read",
                                 "--line-break BRK",
                                 "crlf",
                                 "lf"}) {
            // Looks for each piece by itself, so the wording and the order around it may change
            // without touching the test.
            EXPECT_NE(run.out.find(part), std::string::npos) << part;
        }
    }
}

TEST_F(CliTest, ProgressLineOnlyOnATerminalForALargeInput) {
    WriteBytes(InWork("small.txt"), "b\r\na\r\n");
    int exitCode = -1;
    // The small file shows that a terminal alone does not bring up the line; the input has to be
    // large as well.
    EXPECT_EQ(RunCliOnTerminal({"sort", "-o", InWork("out.txt"), InWork("small.txt")}, &exitCode),
              "");
    EXPECT_EQ(exitCode, 0);

    std::string large;
    // The loop stops as soon as the text is larger than 50,000,000 bytes, so the file is only just
    // over the size at which the line appears.
    for (int n = 1'000'000; large.size() <= 50'000'000; --n) {
        large += "line " + std::to_string(n) + std::string(50, 'x') + "\r\n";
    }
    WriteBytes(InWork("large.txt"), large);
    const std::string shown = RunCliOnTerminal(
        {"sort", "-c", "10", "-o", InWork("out.txt"), InWork("large.txt")}, &exitCode);
    EXPECT_EQ(exitCode, 0);
    EXPECT_NE(shown.find("\rtavisk-lines: sorting"), std::string::npos) << shown;
    EXPECT_TRUE(shown.ends_with("\r\x1b[K")) << shown;  // the line is erased at the end
    EXPECT_EQ(ReadBytes(InWork("out.txt")).size(), large.size());

    // The same large input once more, but with standard error going to a file: the size alone does
    // not bring up the line either.
    const CliRun piped = Run({"sort", "-c", "10", "-o", InWork("out.txt"), InWork("large.txt")});
    EXPECT_EQ(piped.exitCode, 0);
    EXPECT_EQ(piped.err, "");

    // TERM=dumb stands for a terminal that knows no escape codes, so the line has to be cleared by
    // other means.
    const std::string dumb = RunCliOnTerminal(
        {"sort", "-c", "10", "-o", InWork("out.txt"), InWork("large.txt")}, &exitCode, "dumb");
    EXPECT_EQ(exitCode, 0);
    EXPECT_NE(dumb.find("\rtavisk-lines: sorting"), std::string::npos) << dumb;
    EXPECT_EQ(dumb.find('\x1b'), std::string::npos) << "no escape codes on a dumb terminal";
    EXPECT_TRUE(dumb.ends_with(" \r")) << "the line is blanked out with spaces at the end";

    // Short and long form both silence the line in the one case where it would be shown: a
    // terminal and a large input.
    for (const char* quiet : {"-q", "--quiet"}) {
        EXPECT_EQ(RunCliOnTerminal(
                      {"sort", quiet, "-c", "10", "-o", InWork("out.txt"), InWork("large.txt")},
                      &exitCode),
                  "")
            << quiet;
        EXPECT_EQ(exitCode, 0);
    }
}

}  // namespace
}  // namespace tavisk
