// SPDX-License-Identifier: MIT
#include "cli/options.h"

#include <getopt.h>

#include <array>
#include <charconv>
#include <limits>
#include <optional>
#include <string_view>
#include <vector>

#include "cli/cli_errors.h"
#include "cli/search_text.h"
#include "core/quoted_file_name.h"

namespace tavisk {
namespace {

constexpr std::array<std::pair<std::string_view, MatchMode>, 4> kModeNames = {{
    {"contains", MatchMode::Contains},
    {"prefix", MatchMode::Prefix},
    {"suffix", MatchMode::Suffix},
    {"exact", MatchMode::Exact},
}};

std::int32_t ParseNumber(std::string_view text, std::string_view what) {
    std::int32_t column = 0;
    const char* end = text.data() + text.size();
    // from_chars alone would accept a leading '-' and stop at the first non-digit.
    const bool digitsOnly = !text.empty() && text.find_first_not_of("0123456789") == text.npos;
    const auto [stop, error] = std::from_chars(text.data(), end, column);
    if (!digitsOnly || error != std::errc() || stop != end || column < 1) {
        throw UsageError("invalid " + std::string(what) + " " + ShellQuoted(text) +
                         ": expected a whole number from 1 to " +
                         std::to_string(std::numeric_limits<std::int32_t>::max()));
    }
    return column;
}

// "N", "N-" (to the end of the line) or "N-M", N and M from 1 on; M before N is refused.
// `what` names it in a message: "column", "field".
std::pair<std::int32_t, std::int32_t> ParseRange(std::string_view text, std::string_view what) {
    const std::size_t dash = text.find('-');
    // A leading '-' is no range: "-1" is refused as the number it is.
    if (dash == text.npos || dash == 0) return {ParseNumber(text, what), ToLineEnd};
    const std::int32_t first = ParseNumber(text.substr(0, dash), what);
    if (dash + 1 == text.size()) return {first, ToLineEnd};
    const std::int32_t last = ParseNumber(text.substr(dash + 1), what);
    if (last < first) {
        throw UsageError("invalid " + std::string(what) + " range " + ShellQuoted(text) +
                         ": its end comes before its start");
    }
    return {first, last};
}

// The separator, one character given in the locale's encoding.
char32_t ParseSeparator(std::string_view text) {
    const std::u16string units = SearchTextFromArgument(text);
    const bool pair = units.size() == 2 && units[0] >= 0xD800 && units[0] <= 0xDBFF &&
                      units[1] >= 0xDC00 && units[1] <= 0xDFFF;
    if (units.size() != 1 && !pair) {
        throw UsageError("invalid separator " + ShellQuoted(text) + ": expected one character");
    }
    return pair ? 0x10000 + ((char32_t{units[0]} - 0xD800) << 10) + (units[1] - 0xDC00)
                : char32_t{units[0]};
}

// "regex" reads TEXT as a regular expression; the other modes are the window's.
void ReadMode(std::string_view text, CliOptions& options) {
    options.line.regularExpression = text == "regex";
    if (options.line.regularExpression) return;
    for (const auto& [name, mode] : kModeNames) {
        if (text == name) {
            options.matchMode = mode;
            return;
        }
    }
    throw UsageError("invalid mode " + ShellQuoted(text) +
                     ": expected contains, prefix, suffix, exact or regex");
}

// A number of bytes: digits and a unit, K (the unit without one), M or G (powers of 1024), or b
// for bytes.
std::size_t ParseBufferSize(std::string_view text) {
    const std::size_t digits = text.find_first_not_of("0123456789");
    const std::string_view number = text.substr(0, digits);
    const std::string_view unit = digits == text.npos ? std::string_view() : text.substr(digits);
    const int shift = unit.empty() || unit == "K" || unit == "k" ? 10
                      : unit == "M" || unit == "m"               ? 20
                      : unit == "G" || unit == "g"               ? 30
                      : unit == "b"                              ? 0
                                                                 : -1;
    std::size_t value = 0;
    const auto [stop, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    if (number.empty() || shift < 0 || error != std::errc() ||
        stop != number.data() + number.size() || value == 0 ||
        value > (std::numeric_limits<std::size_t>::max() >> shift)) {
        throw UsageError("invalid buffer size " + ShellQuoted(text) +
                         ": expected a number of bytes with a unit K, M or G (or b for bytes)");
    }
    return value << shift;
}

// "auto" is no value: the document tells.
std::optional<TextEncoding> ParseEncoding(std::string_view text) {
    if (text == "auto") return std::nullopt;
    if (text == "cp932") return TextEncoding::CodePage932;
    if (text == "utf-8") return TextEncoding::Utf8;
    if (text == "euc-jp") return TextEncoding::EucJp;
    if (text == "utf-16le") return TextEncoding::Utf16Le;
    if (text == "utf-16be") return TextEncoding::Utf16Be;
    throw UsageError("invalid encoding " + ShellQuoted(text) +
                     ": expected auto, cp932, euc-jp, utf-8, utf-16le or utf-16be");
}

std::optional<LineBreak> ParseLineBreak(std::string_view text) {
    if (text == "auto") return std::nullopt;
    if (text == "crlf") return LineBreak::CrLf;
    if (text == "lf") return LineBreak::Lf;
    throw UsageError("invalid line break " + ShellQuoted(text) + ": expected auto, crlf or lf");
}

// "sort" is ascending until --descending turns it round.
std::optional<LineCommand> CommandNamed(std::string_view name) {
    if (name == "sort") return LineCommand::SortAscending;
    if (name == "extract") return LineCommand::ExtractMatches;
    if (name == "delete") return LineCommand::DeleteMatches;
    return std::nullopt;
}

// Reads the command, the first argument, into `options`; false when it asks for the help or
// the version instead.
bool ReadCommand(std::string_view first, CliOptions& options) {
    if (first == "--help" || first == "-h") {
        options.showHelp = true;
        return false;
    }
    if (first == "--version") {
        options.showVersion = true;
        return false;
    }
    const std::optional<LineCommand> command = CommandNamed(first);
    if (!command) {
        throw UsageError(
            first.starts_with("-")
                ? "missing command before " + ShellQuoted(first) + ": sort, extract or delete"
                : "unknown command " + ShellQuoted(first) + ": expected sort, extract or delete");
    }
    options.command = *command;
    return true;
}

// The codes getopt_long gives for the options that have no short letter.
enum LongOnly : int {
    kOptionDescending = 256,
    kOptionEncoding,
    kOptionLineBreak,
    kOptionVersion,
};

// getopt_long gives each operand as this code, in its place among the options ("-" leading
// the option letters), so that they keep their order whatever POSIXLY_CORRECT says.
constexpr int kOperand = 1;

// One option of the command line: its names and whether it takes a value.
struct OptionSpelling {
    const char* longName;
    int code;  // the short letter, or a LongOnly code
    bool takesValue;
    bool forSort;
    bool forFilters;
};

constexpr std::array<OptionSpelling, 18> kOptions = {{
    {"column", 'c', true, true, true},
    {"separator", 't', true, true, true},
    {"field", 'f', true, true, true},
    {"descending", kOptionDescending, false, true, false},
    {"numeric", 'n', false, true, false},
    {"stable", 's', false, true, false},
    {"unique", 'u', false, true, false},
    {"mode", 'm', true, false, true},
    {"ignore-case", 'i', false, false, true},
    {"zero-terminated", 'z', false, true, true},
    {"output", 'o', true, true, true},
    {"quiet", 'q', false, true, true},
    {"encoding", kOptionEncoding, true, true, true},
    {"line-break", kOptionLineBreak, true, true, true},
    {"buffer-size", 'S', true, true, false},
    {"temporary-directory", 'T', true, true, false},
    {"help", 'h', false, true, true},
    {"version", kOptionVersion, false, true, true},
}};

// The options of one command, in the two forms getopt_long reads.
struct OptionTables {
    std::string shortLetters;  // "-:" first: operands in place, ':' for a missing value
    std::vector<option> longOptions;
    std::vector<const OptionSpelling*> spellings;
};

OptionTables TablesFor(LineCommand command) {
    OptionTables tables;
    tables.shortLetters = "-:";
    for (const OptionSpelling& spelling : kOptions) {
        if (!(IsFilter(command) ? spelling.forFilters : spelling.forSort)) continue;
        tables.spellings.push_back(&spelling);
        tables.longOptions.push_back({spelling.longName,
                                      spelling.takesValue ? required_argument : no_argument,
                                      nullptr, spelling.code});
        if (spelling.code < 256) {
            tables.shortLetters += static_cast<char>(spelling.code);
            if (spelling.takesValue) tables.shortLetters += ':';
        }
    }
    tables.longOptions.push_back({nullptr, 0, nullptr, 0});
    return tables;
}

std::string CommandName(LineCommand command) {
    switch (command) {
        case LineCommand::ExtractMatches:
            return "extract";
        case LineCommand::DeleteMatches:
            return "delete";
        case LineCommand::SortAscending:
        case LineCommand::SortDescending:
            break;
    }
    return "sort";
}

// What getopt_long refused: `arg` is the argument it was reading, `code` its optopt.
[[noreturn]] void RefuseOption(const OptionTables& tables, LineCommand command,
                               std::string_view arg, int code, bool missingValue) {
    const bool isLong = arg.starts_with("--");
    const std::string_view name = isLong ? arg.substr(2, arg.find('=') - 2) : arg;
    if (missingValue) {
        throw UsageError("option " +
                         ShellQuoted(isLong ? "--" + std::string(name)
                                            : std::string{'-', static_cast<char>(code)}) +
                         " needs a value");
    }
    if (isLong) {
        if (code != 0)
            throw UsageError("option " + ShellQuoted("--" + std::string(name)) + " takes no value");
        std::vector<std::string> candidates;
        for (const OptionSpelling* spelling : tables.spellings) {
            if (std::string_view(spelling->longName).starts_with(name))
                candidates.push_back("--" + std::string(spelling->longName));
        }
        if (candidates.size() > 1) {
            std::string list;
            for (const std::string& candidate : candidates)
                list += (list.empty() ? "" : ", ") + candidate;
            throw UsageError("ambiguous option " + ShellQuoted(arg) + ": " + list);
        }
        throw UsageError("unknown option " + ShellQuoted(arg.substr(0, arg.find('='))) + " for " +
                         CommandName(command));
    }
    throw UsageError("unknown option " + ShellQuoted(std::string{'-', static_cast<char>(code)}) +
                     " for " + CommandName(command));
}

// The options as they are read, with what is checked once all are.
struct ParsedOptions {
    CliOptions options;
    bool columnGiven = false;
    std::optional<char32_t> separator;

    // The options that go together only in some ways.
    void Finish() {
        if (columnGiven && options.line.fields) {
            throw UsageError("options '-c' and '-f' cannot be given together");
        }
        if (separator && !options.line.fields) {
            throw UsageError("option '-t' needs '-f': the separator splits fields");
        }
        if (separator) options.line.fields->separator = *separator;
    }
};

// Reads one option's code (and value) into `options`; false when it asks for the help or the
// version, which ends the parse.
bool ReadOption(int code, std::string_view value, ParsedOptions& parsed) {
    CliOptions& options = parsed.options;
    switch (code) {
        case 'h':
            options.showHelp = true;
            return false;
        case kOptionVersion:
            options.showVersion = true;
            return false;
        case 'c': {
            const auto [first, last] = ParseRange(value, "column");
            options.line.columns = {first, last};
            parsed.columnGiven = true;
            break;
        }
        case 'f': {
            const auto [first, last] = ParseRange(value, "field");
            options.line.fields = KeyFields{KeyFields{}.separator, first, last};
            break;
        }
        case 't':
            parsed.separator = ParseSeparator(value);
            break;
        case 'n':
            options.line.numeric = true;
            break;
        case 's':
            options.line.stable = true;
            break;
        case 'u':
            options.line.unique = true;
            break;
        case 'i':
            options.line.ignoreCase = true;
            break;
        case 'z':
            options.line.zeroTerminated = true;
            break;
        case 'o':
            options.outputPath = value;
            if (options.outputPath.empty()) throw UsageError("option '-o' needs a file");
            break;
        case kOptionEncoding:
            options.encoding = ParseEncoding(value);
            break;
        case kOptionLineBreak:
            options.lineBreak = ParseLineBreak(value);
            break;
        case 'm':
            ReadMode(value, options);
            break;
        case 'q':
            options.quiet = true;
            break;
        case 'S':
            options.bufferSize = ParseBufferSize(value);
            break;
        case 'T':
            if (value.empty()) throw UsageError("option '-T' needs a folder");
            options.temporaryDirectory = value;
            break;
        case kOptionDescending:
            options.command = LineCommand::SortDescending;
            break;
        default:
            break;
    }
    return true;
}

// The operands: a filter's search text first, then the input files.
void ReadOperands(const std::vector<std::string>& operands, CliOptions& options) {
    std::size_t nextOperand = 0;
    if (IsFilter(options.command)) {
        if (operands.empty()) throw UsageError("missing TEXT to search for");
        options.searchText = operands[nextOperand++];
    }
    options.inputPaths.assign(operands.begin() + static_cast<std::ptrdiff_t>(nextOperand),
                              operands.end());
}

}  // namespace

CliOptions ParseCommandLine(std::span<const char* const> args) {
    ParsedOptions parsed;
    CliOptions& options = parsed.options;
    if (args.empty()) throw UsageError("missing command: sort, extract or delete");
    if (!ReadCommand(args[0], options)) return options;

    // getopt_long reads an argv of its own, the command in the place of the program's name;
    // it reorders the pointers, never the strings.
    std::vector<char*> argv;
    for (const char* arg : args) argv.push_back(const_cast<char*>(arg));
    argv.push_back(nullptr);
    const int argc = static_cast<int>(args.size());
    const OptionTables tables = TablesFor(options.command);
    const LineCommand command = options.command;

    std::vector<std::string> operands;
    opterr = 0;  // the messages are ours
    optind = 0;  // a parse of its own, whatever one came before
    for (;;) {
        const int before = optind == 0 ? 1 : optind;
        const int code = getopt_long(argc, argv.data(), tables.shortLetters.c_str(),
                                     tables.longOptions.data(), nullptr);
        if (code == -1) break;
        if (code == kOperand) {
            operands.emplace_back(optarg);
        } else if (code == '?' || code == ':') {
            const int at = std::min(before, argc - 1);
            RefuseOption(tables, command, argv[static_cast<std::size_t>(at)], optopt, code == ':');
        } else if (!ReadOption(code, optarg != nullptr ? optarg : "", parsed)) {
            return options;
        }
    }
    // The operands after a "--".
    for (int i = optind; i < argc; ++i) operands.emplace_back(argv[static_cast<std::size_t>(i)]);
    ReadOperands(operands, options);
    parsed.Finish();
    return options;
}

}  // namespace tavisk
