// SPDX-License-Identifier: MIT
// tavisk-lines: the line commands of the Tavisk window for scripts and very large files.
#include <clocale>
#include <cstdio>
#include <exception>
#include <iostream>
#include <span>

#include "cli/cli_errors.h"
#include "cli/help_text.h"
#include "cli/options.h"
#include "cli/run_lines.h"

namespace {

constexpr int kExitFileError = 1;
constexpr int kExitUsageError = 2;

int Run(std::span<const char* const> args) {
    using namespace tavisk;
    try {
        const CliOptions options = ParseCommandLine(args);
        if (options.showHelp) {
            std::cout << HelpText() << std::flush;
        } else if (options.showVersion) {
            std::cout << VersionText() << std::flush;
        } else {
            RunLines(options);
        }
        return std::cout ? 0 : kExitFileError;
    } catch (const UsageError& error) {
        std::cerr << "tavisk-lines: " << error.what() << "\n" << UsageText();
        return kExitUsageError;
    } catch (const std::bad_alloc&) {
        std::cerr << "tavisk-lines: not enough memory for this file\n";
        return kExitFileError;
    } catch (const std::exception& error) {  // FileError, and anything the engine throws
        std::cerr << "tavisk-lines: " << error.what() << "\n";
        return kExitFileError;
    }
}

}  // namespace

int main(int argc, char** argv) {
    std::setlocale(LC_ALL, "");  // TEXT comes in the locale's encoding
    return Run(std::span<const char* const>(argv + 1, static_cast<std::size_t>(argc - 1)));
}
