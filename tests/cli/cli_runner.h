#pragma once
// Runs the built tavisk-lines as a user's shell would, and captures what it does.
#include <filesystem>
#include <string>
#include <vector>

namespace tavisk {

struct CliRun {
    int exitCode = -1;
    std::string out;  // standard output, bytes
    std::string err;  // standard error, bytes
};

struct CliRunSetup {
    std::string standardInput;       // fed from a file, as `< file` would
    std::string standardOutputPath;  // empty: captured; else e.g. "/dev/full"
    std::string locale = "C.UTF-8";  // LC_ALL of the run
};

// Runs tavisk-lines with `args`; `captureFolder` holds the files standard input, output and
// error pass through.
CliRun RunCli(const std::vector<std::string>& args, const CliRunSetup& setup,
              const std::filesystem::path& captureFolder);

// Runs tavisk-lines with standard error on a pseudo-terminal (input and output /dev/null) and
// returns everything shown on that terminal, whose kind is `term` (the TERM of the run).
std::string RunCliOnTerminal(const std::vector<std::string>& args, int* exitCode,
                             const char* term = "xterm");

std::string ReadBytes(const std::filesystem::path& path);
void WriteBytes(const std::filesystem::path& path, const std::string& bytes);

}  // namespace tavisk
