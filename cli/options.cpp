// SPDX-License-Identifier: MIT
#include "cli/options.h"

#include <array>
#include <charconv>
#include <limits>
#include <optional>
#include <string_view>
#include <vector>

#include "cli/cli_errors.h"

namespace tavisk {
namespace {

// In the order of the match modes, from MatchContains on.
constexpr std::array<std::string_view, 4> kModeNames = {"contains", "prefix", "suffix", "exact"};

std::string Quoted(std::string_view text) { return "'" + std::string(text) + "'"; }

std::int32_t ParseColumn(std::string_view text) {
    std::int32_t column = 0;
    const char* end = text.data() + text.size();
    // from_chars alone would accept a leading '-' and stop at the first non-digit.
    const bool digitsOnly = !text.empty() && text.find_first_not_of("0123456789") == text.npos;
    const auto [stop, error] = std::from_chars(text.data(), end, column);
    if (!digitsOnly || error != std::errc() || stop != end || column < 1) {
        throw UsageError("invalid column " + Quoted(text) + ": expected a whole number from 1 to " +
                         std::to_string(std::numeric_limits<std::int32_t>::max()));
    }
    return column;
}

MatchMode ParseMode(std::string_view text) {
    for (std::size_t i = 0; i < kModeNames.size(); ++i) {
        if (text == kModeNames[i])
            return static_cast<MatchMode>(MatchContains + static_cast<int>(i));
    }
    throw UsageError("invalid mode " + Quoted(text) +
                     ": expected contains, prefix, suffix or exact");
}

// "auto" is no value: the document tells.
std::optional<TextEncoding> ParseEncoding(std::string_view text) {
    if (text == "auto") return std::nullopt;
    if (text == "cp932") return TextEncoding::CodePage932;
    if (text == "utf-8") return TextEncoding::Utf8;
    if (text == "euc-jp") return TextEncoding::EucJp;
    if (text == "utf-16le") return TextEncoding::Utf16Le;
    if (text == "utf-16be") return TextEncoding::Utf16Be;
    throw UsageError("invalid encoding " + Quoted(text) +
                     ": expected auto, cp932, euc-jp, utf-8, utf-16le or utf-16be");
}

std::optional<LineBreak> ParseLineBreak(std::string_view text) {
    if (text == "auto") return std::nullopt;
    if (text == "crlf") return LineBreak::CrLf;
    if (text == "lf") return LineBreak::Lf;
    throw UsageError("invalid line break " + Quoted(text) + ": expected auto, crlf or lf");
}

// "sort" is ascending until --descending turns it round.
std::optional<LineCommand> CommandNamed(std::string_view name) {
    if (name == "sort") return LineCommand::SortAscending;
    if (name == "extract") return LineCommand::ExtractMatches;
    if (name == "delete") return LineCommand::DeleteMatches;
    return std::nullopt;
}

// Walks the arguments after the command, GNU style: options and operands in any order,
// "--" ends the options, "-" is an operand (standard input).
class ArgumentReader {
public:
    ArgumentReader(std::span<const char* const> args) : args_(args) {}

    bool AtEnd() const { return next_ >= args_.size(); }
    std::string_view Take() { return args_[next_++]; }

    // The value of an option given as "-cN", "-c N", "--column=N" or "--column N".
    std::string_view ValueOf(std::string_view option, std::string_view attached, bool hasAttached) {
        if (hasAttached) return attached;
        if (AtEnd()) throw UsageError("option " + Quoted(option) + " needs a value");
        return Take();
    }

private:
    std::span<const char* const> args_;
    std::size_t next_ = 0;
};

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
                ? "missing command before " + Quoted(first) + ": sort, extract or delete"
                : "unknown command " + Quoted(first) + ": expected sort, extract or delete");
    }
    options.command = *command;
    return true;
}

// An option argument split into the option and the value attached to it: "--name=value" and
// "-xVALUE".
struct OptionArgument {
    std::string_view name;
    std::string_view attached;
    bool hasAttached = false;
};

OptionArgument SplitOption(std::string_view arg) {
    if (arg.starts_with("--")) {
        if (const auto equals = arg.find('='); equals != arg.npos) {
            return {arg.substr(0, equals), arg.substr(equals + 1), true};
        }
        return {arg, {}, false};
    }
    if (arg.size() > 2) return {arg.substr(0, 2), arg.substr(2), true};
    return {arg, {}, false};
}

// Reads one option of the command `command` into `options`, taking its value from the next
// argument when none is attached; false when it asks for the help or the version, which ends
// the parse.
bool ReadOption(std::string_view arg, std::string_view command, ArgumentReader& reader,
                CliOptions& options) {
    const auto [name, attached, hasAttached] = SplitOption(arg);
    const bool isSort = !IsFilter(options.command);
    if (name == "--help" || name == "-h") {
        options.showHelp = true;
        return false;
    } else if (name == "--version") {
        options.showVersion = true;
        return false;
    } else if (name == "-c" || name == "--column") {
        options.column = ParseColumn(reader.ValueOf(name, attached, hasAttached));
    } else if (name == "-o" || name == "--output") {
        options.outputPath = reader.ValueOf(name, attached, hasAttached);
        if (options.outputPath.empty())
            throw UsageError("option " + Quoted(name) + " needs a file");
    } else if (name == "--encoding") {
        options.encoding = ParseEncoding(reader.ValueOf(name, attached, hasAttached));
    } else if (name == "--line-break") {
        options.lineBreak = ParseLineBreak(reader.ValueOf(name, attached, hasAttached));
    } else if ((name == "-m" || name == "--mode") && !isSort) {
        options.matchMode = ParseMode(reader.ValueOf(name, attached, hasAttached));
    } else if ((name == "-q" || name == "--quiet") && !hasAttached) {
        options.quiet = true;
    } else if (name == "--descending" && isSort && !hasAttached) {
        options.command = LineCommand::SortDescending;
    } else {
        throw UsageError("unknown option " + Quoted(arg) + " for " + std::string(command));
    }
    return true;
}

// The operands: a filter's search text first, then the input file.
void ReadOperands(const std::vector<std::string_view>& operands, CliOptions& options) {
    std::size_t nextOperand = 0;
    if (IsFilter(options.command)) {
        if (operands.empty()) throw UsageError("missing TEXT to search for");
        options.searchText = operands[nextOperand++];
    }
    if (nextOperand < operands.size()) options.inputPath = operands[nextOperand++];
    if (nextOperand < operands.size()) {
        throw UsageError("unexpected argument " + Quoted(operands[nextOperand]));
    }
}

}  // namespace

CliOptions ParseCommandLine(std::span<const char* const> args) {
    CliOptions options;
    if (args.empty()) throw UsageError("missing command: sort, extract or delete");

    ArgumentReader reader(args);
    const std::string_view command = reader.Take();
    if (!ReadCommand(command, options)) return options;
    std::vector<std::string_view> operands;
    bool optionsEnded = false;
    while (!reader.AtEnd()) {
        const std::string_view arg = reader.Take();
        if (optionsEnded || arg == "-" || !arg.starts_with("-")) {
            operands.push_back(arg);
        } else if (arg == "--") {
            optionsEnded = true;
        } else if (!ReadOption(arg, command, reader, options)) {
            return options;
        }
    }
    ReadOperands(operands, options);
    return options;
}

}  // namespace tavisk
