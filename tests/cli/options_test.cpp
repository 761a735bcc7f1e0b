// SPDX-License-Identifier: MIT
// The spellings the command line accepts and refuses, read into the options of one run.
#include "cli/options.h"

#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <string>
#include <vector>

#include "cli/cli_errors.h"
#include "tests/common/row_name.h"

namespace tavisk {
namespace {

// Two tables of command lines go through one helper to ParseCommandLine. A row of the first table
// must parse, and its own predicate then judges the options; a row of the second must end in a
// UsageError with exactly the row's message. The argument lists hold no program name: the command
// is expected as the very first argument. Each row runs as a test of its own, so a new spelling
// needs only a new row.
CliOptions Parse(const std::vector<std::string>& args) {
    std::vector<const char*> pointers;
    // The loop variable is a reference so that each pointer leads into a string of args, which
    // outlives the call. With a copy, every pointer would dangle as soon as its turn of the loop
    // ended.
    for (const std::string& arg : args) pointers.push_back(arg.c_str());
    return ParseCommandLine(pointers);
}

struct SpellingCase {
    const char* name;
    std::vector<std::string> args;
    // Looks only at the fields its row is about; whatever else the parse set goes unchecked.
    std::function<bool(const CliOptions&)> holds;
};

class SpellingTest : public testing::TestWithParam<SpellingCase> {};

TEST_P(SpellingTest, ReadsTheOptions) {
    const SpellingCase& row = GetParam();
    // A refusal throws out of this line, and the test framework then fails the row with the
    // exception.
    EXPECT_TRUE(row.holds(Parse(row.args)));
}

// Row names must stay different after RowName has replaced spaces and punctuation: "an empty TEXT
// is a TEXT" becomes an_empty_TEXT_is_a_TEXT, and the framework rejects a second row that comes
// out the same.
INSTANTIATE_TEST_SUITE_P(
    Rows, SpellingTest,
    testing::Values(SpellingCase{"short options bundle with a value attached",
                                 {"sort", "-qc12", "in.txt"},
                                 [](const CliOptions& o) {
                                     // The bundle -qc12 is -q followed by -c, which takes the
                                     // rest, 12, as its value. The column is kept as typed,
                                     // counted from 1, and in.txt stays an operand.
                                     return o.quiet && o.line.columns.first == 12 &&
                                            o.inputPaths == std::vector<std::string>{"in.txt"};
                                 }},
                    SpellingCase{"short value as the next argument",
                                 {"sort", "-c", "7"},
                                 [](const CliOptions& o) {
                                     // The empty path list shows that 7 was used up as the value
                                     // of -c and not also read as an input file.
                                     return o.line.columns.first == 7 && o.inputPaths.empty();
                                 }},
                    SpellingCase{"long value after an equals sign",
                                 {"sort", "--column=4"},
                                 [](const CliOptions& o) { return o.line.columns.first == 4; }},
                    SpellingCase{"long option shortened to an unambiguous beginning",
                                 {"sort", "--desc", "--col", "3", "--enc=utf-8"},
                                 [](const CliOptions& o) {
                                     // The option --desc shows in the command itself: sort becomes
                                     // SortDescending. The other two cover both ways of giving a
                                     // value to a shortened name, as the next argument and after
                                     // an equals sign.
                                     return o.command == LineCommand::SortDescending &&
                                            o.line.columns.first == 3 &&
                                            o.encoding == TextEncoding::Utf8;
                                 }},
                    SpellingCase{"options after the operands",
                                 {"extract", "東京", "in.txt", "-m", "prefix", "-q"},
                                 [](const CliOptions& o) {
                                     // The first operand of extract is the search text and the
                                     // later ones are paths. The word prefix stands after both
                                     // operands, yet belongs to -m and must not turn up as a
                                     // second path.
                                     return o.searchText == "東京" &&
                                            o.matchMode == MatchMode::Prefix && o.quiet &&
                                            o.inputPaths == std::vector<std::string>{"in.txt"};
                                 }},
                    SpellingCase{"a double dash makes a TEXT of a leading dash",
                                 {"delete", "-c", "2", "--", "-q", "-"},
                                 [](const CliOptions& o) {
                                     // After the double dash, -q is the search text, so quiet has
                                     // to stay false. The double dash itself lands in no field.
                                     return o.searchText == "-q" && !o.quiet &&
                                            o.line.columns.first == 2 &&
                                            o.inputPaths == std::vector<std::string>{"-"};
                                 }},
                    SpellingCase{"a lone dash is standard input",
                                 {"sort", "-", "-q"},
                                 [](const CliOptions& o) {
                                     // The dash is kept as a path, and unlike the double dash it
                                     // does not stop the -q after it from being read as an option.
                                     return o.quiet &&
                                            o.inputPaths == std::vector<std::string>{"-"};
                                 }},
                    SpellingCase{"help after other options ends the parse",
                                 {"extract", "-c", "3", "--he"},
                                 [](const CliOptions& o) { return o.showHelp; }},
                    SpellingCase{"an empty TEXT is a TEXT",
                                 {"extract", "", "in.txt"},
                                 [](const CliOptions& o) {
                                     // The empty argument has to fill the place of the search
                                     // text: if it were skipped, in.txt would become the search
                                     // text and the path list would be empty.
                                     return o.searchText.empty() &&
                                            o.inputPaths == std::vector<std::string>{"in.txt"};
                                 }}),
    RowName<SpellingCase>);

struct RefusalCase {
    const char* name;
    std::vector<std::string> args;
    std::string message;
};

// A parameterised fixture has one parameter type, so the refusals need a fixture apart from
// SpellingTest.
class RefusalTest : public testing::TestWithParam<RefusalCase> {};

TEST_P(RefusalTest, IsAUsageErrorWithItsMessage) {
    const RefusalCase& row = GetParam();
    try {
        Parse(row.args);
        // Without this line a command line accepted by mistake would pass, because no message
        // would ever be compared.
        ADD_FAILURE() << "accepted";
    } catch (const UsageError& error) {
        EXPECT_EQ(std::string(error.what()), row.message);
    }
}

// The messages name an option as it was typed: --out is not completed to its full name, and
// --reverse=1 loses only its value. Of the bundle -qx only -x is named, since q is known to sort.
INSTANTIATE_TEST_SUITE_P(
    Rows, RefusalTest,
    testing::Values(RefusalCase{"unknown letter inside a bundle",
                                {"sort", "-qx"},
                                "unknown option '-x' for sort"},
                    RefusalCase{"long option that takes no value given one",
                                {"sort", "--quiet=yes"},
                                "option '--quiet' takes no value"},
                    RefusalCase{"long option at the end without its value",
                                {"sort", "in.txt", "--column"},
                                "option '--column' needs a value"},
                    RefusalCase{"shortened long option without its value",
                                {"sort", "--out"},
                                "option '--out' needs a value"},
                    RefusalCase{"unknown long option keeps its value out of the message",
                                {"sort", "--reverse=1"},
                                "unknown option '--reverse' for sort"},
                    RefusalCase{"an option of another command is unknown, also shortened",
                                {"extract", "--desc", "a"},
                                "unknown option '--desc' for extract"},
                    RefusalCase{"the command must come first",
                                {"-q", "sort"},
                                "missing command before '-q': sort, extract or delete"}),
    RowName<RefusalCase>);

}  // namespace
}  // namespace tavisk
