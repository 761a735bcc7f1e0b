// SPDX-License-Identifier: MIT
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
    std::string standardInput;            // fed from a file, as `< file` would
    std::string standardInputPath;        // empty: `standardInput`; else e.g. a FIFO
    std::string standardOutputPath;       // empty: captured; else e.g. "/dev/full"
    bool appendToStandardOutput = false;  // opened as `>> file` would
    std::string locale = "C.UTF-8";       // LC_ALL of the run
    std::string addressSpaceLimit;        // bytes, e.g. "268435456": run under `prlimit --as`
    bool asNobody = false;  // run by the user nobody (group nogroup) through setpriv; needs root
};

// A run that has started and not yet been waited for.
struct StartedCli {
    int pid = -1;
    std::filesystem::path outPath, errPath;
    bool captured = false;  // standard output goes to `outPath`
};

// Runs tavisk-lines with `args`; `captureFolder` holds the files standard input, output and
// error pass through.
CliRun RunCli(const std::vector<std::string>& args, const CliRunSetup& setup,
              const std::filesystem::path& captureFolder);

// RunCli in two halves, for a test that acts while the run goes on. The run starts with
// SIGINT, SIGTERM and SIGHUP at their default, whatever the test runner ignores; an exit by a
// signal gives 128 + the signal's number.
StartedCli StartCli(const std::vector<std::string>& args, const CliRunSetup& setup,
                    const std::filesystem::path& captureFolder);
CliRun FinishCli(const StartedCli& started);

// Runs tavisk-lines with standard error on a pseudo-terminal (input and output /dev/null) and
// returns everything shown on that terminal, whose kind is `term` (the TERM of the run).
std::string RunCliOnTerminal(const std::vector<std::string>& args, int* exitCode,
                             const char* term = "xterm");

std::string ReadBytes(const std::filesystem::path& path);
void WriteBytes(const std::filesystem::path& path, const std::string& bytes);

}  // namespace tavisk
