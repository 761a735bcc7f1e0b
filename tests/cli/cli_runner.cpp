// SPDX-License-Identifier: MIT
#include "tests/cli/cli_runner.h"

#include <fcntl.h>
#include <pty.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <thread>

// Starts the command-line program as a child process, feeds it and gathers what it left behind.
// StartCli wires the child's three streams to files, builds its command line and environment and
// returns its pid; FinishCli waits for that pid and only then reads the captured files, so the two
// go in this order, once for each run. RunCliOnTerminal takes a way of its own: it forks onto a
// pseudo-terminal and reads until that closes. A failure to start or to wait is thrown as
// std::runtime_error.
extern char** environ;

namespace tavisk {
namespace {

namespace fs = std::filesystem;

// The pointers lead into `program` and `args`, which must outlive the vector; the closing null is
// the end that exec and posix_spawn look for.
std::vector<char*> ArgumentVector(const char* program, const std::vector<std::string>& args) {
    std::vector<char*> argv{const_cast<char*>(program)};
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    return argv;
}

// The environment of the test, with LC_ALL set as given.
std::vector<std::string> EnvironmentWith(const std::string& locale) {
    std::vector<std::string> environment;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        if (std::strncmp(*entry, "LC_ALL=", 7) != 0) environment.emplace_back(*entry);
    }
    environment.push_back("LC_ALL=" + locale);
    return environment;
}

// A run that has not ended after two minutes is stuck: it is killed, so that no test hangs.
int ExitCodeOf(pid_t child) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    int status = 0;
    for (;;) {
        // WNOHANG keeps the loop turning so that the deadline can be checked. After the kill the
        // loop goes on until waitpid has reaped the child, so no zombie stays.
        const pid_t ended = waitpid(child, &status, WNOHANG);
        if (ended == child) break;
        if (ended < 0) throw std::runtime_error("waitpid failed");
        if (std::chrono::steady_clock::now() > deadline) kill(child, SIGKILL);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // An end by SIGTERM, number 15, gives 143, as a shell reports it.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace

// A file that cannot be opened gives an empty string.
std::string ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

StartedCli StartCli(const std::vector<std::string>& args, const CliRunSetup& setup,
                    const std::filesystem::path& captureFolder) {
    StartedCli started;
    const std::string inPath = setup.standardInputPath.empty()
                                   ? std::string(captureFolder / "stdin")
                                   : setup.standardInputPath;
    started.captured = setup.standardOutputPath.empty();
    started.outPath =
        started.captured ? captureFolder / "stdout" : fs::path(setup.standardOutputPath);
    started.errPath = captureFolder / "stderr";
    // The input file must exist before the spawn, as the child opens it without O_CREAT.
    if (setup.standardInputPath.empty()) WriteBytes(inPath, setup.standardInput);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, inPath.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(
        &actions, STDOUT_FILENO, started.outPath.c_str(),
        O_WRONLY | O_CREAT | (setup.appendToStandardOutput ? O_APPEND : O_TRUNC), 0644);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, started.errPath.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t interrupts;
    sigemptyset(&interrupts);
    // Ignored signals stay ignored across exec, so without this reset a signal sent by a test
    // could do nothing.
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&interrupts, signal);
    posix_spawnattr_setsigdefault(&attributes, &interrupts);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);

    // Each wrapper runs the rest of the line: setpriv [prlimit] tavisk-lines ARGS.
    std::vector<std::string> wrapped;
    if (setup.asNobody) {
        wrapped = {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "--"};
    }
    if (!setup.addressSpaceLimit.empty()) {
        wrapped.insert(wrapped.end(),
                       {"/usr/bin/prlimit", "--as=" + setup.addressSpaceLimit, "--"});
    }
    wrapped.push_back(TAVISK_LINES_PATH);
    wrapped.insert(wrapped.end(), args.begin(), args.end());
    const std::string program = wrapped.front();
    // ArgumentVector puts the program in front itself, so it is taken out of the rest.
    wrapped.erase(wrapped.begin());
    std::vector<char*> argv = ArgumentVector(program.c_str(), wrapped);
    std::vector<std::string> environment = EnvironmentWith(setup.locale);
    std::vector<char*> envp;
    for (std::string& entry : environment) envp.push_back(entry.data());
    envp.push_back(nullptr);

    pid_t child = 0;
    const int spawned =
        posix_spawn(&child, program.c_str(), &actions, &attributes, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (spawned != 0) throw std::runtime_error("cannot start " + program);
    started.pid = child;
    return started;
}

CliRun FinishCli(const StartedCli& started) {
    CliRun run;
    run.exitCode = ExitCodeOf(started.pid);
    // Output sent to a path of the test's own is left to the test: it may be a FIFO or a device,
    // which cannot be read back like a file.
    if (started.captured) run.out = ReadBytes(started.outPath);
    run.err = ReadBytes(started.errPath);
    return run;
}

CliRun RunCli(const std::vector<std::string>& args, const CliRunSetup& setup,
              const std::filesystem::path& captureFolder) {
    return FinishCli(StartCli(args, setup, captureFolder));
}

std::string RunCliOnTerminal(const std::vector<std::string>& args, int* exitCode,
                             const char* term) {
    std::vector<char*> argv = ArgumentVector(TAVISK_LINES_PATH, args);
    int terminal = -1;
    const pid_t child = forkpty(&terminal, nullptr, nullptr, nullptr);
    if (child < 0) throw std::runtime_error("forkpty failed");
    if (child == 0) {
        // Standard error alone keeps the pseudo-terminal that forkpty put on all three streams.
        const int nothing = open("/dev/null", O_RDWR);
        dup2(nothing, STDIN_FILENO);
        dup2(nothing, STDOUT_FILENO);
        setenv("TERM", term, 1);
        execv(TAVISK_LINES_PATH, argv.data());
        // Reached when execv fails: _exit leaves alone the buffers and exit handlers copied from
        // the test runner.
        _exit(127);
    }
    std::string shown;
    char buffer[4096];
    // The terminal is read to its end before the wait, because a child that writes into a full one
    // blocks and would not exit.
    for (;;) {  // ends with EIO once the child has closed the terminal
        const ssize_t got = read(terminal, buffer, sizeof buffer);
        if (got > 0) {
            shown.append(buffer, static_cast<std::size_t>(got));
        } else if (got == 0 || errno != EINTR) {
            break;
        }
    }
    close(terminal);
    *exitCode = ExitCodeOf(child);
    return shown;
}

}  // namespace tavisk
