#include "tests/cli/cli_runner.h"

#include <fcntl.h>
#include <pty.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>

extern char** environ;

namespace tavisk {
namespace {

std::vector<char*> ArgumentVector(const std::vector<std::string>& args) {
    std::vector<char*> argv{const_cast<char*>(TAVISK_LINES_PATH)};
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

int ExitCodeOf(pid_t child) {
    int status = 0;
    if (waitpid(child, &status, 0) != child) throw std::runtime_error("waitpid failed");
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace

std::string ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

CliRun RunCli(const std::vector<std::string>& args, const CliRunSetup& setup,
              const std::filesystem::path& captureFolder) {
    const std::string inPath = captureFolder / "stdin";
    const std::string outPath = setup.standardOutputPath.empty()
                                    ? std::string(captureFolder / "stdout")
                                    : setup.standardOutputPath;
    const std::string errPath = captureFolder / "stderr";
    WriteBytes(inPath, setup.standardInput);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, inPath.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outPath.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errPath.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<char*> argv = ArgumentVector(args);
    std::vector<std::string> environment = EnvironmentWith(setup.locale);
    std::vector<char*> envp;
    for (std::string& entry : environment) envp.push_back(entry.data());
    envp.push_back(nullptr);

    pid_t child = 0;
    const int spawned =
        posix_spawn(&child, TAVISK_LINES_PATH, &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) throw std::runtime_error("cannot start " TAVISK_LINES_PATH);

    CliRun run;
    run.exitCode = ExitCodeOf(child);
    if (setup.standardOutputPath.empty()) run.out = ReadBytes(outPath);
    run.err = ReadBytes(errPath);
    return run;
}

std::string RunCliOnTerminal(const std::vector<std::string>& args, int* exitCode,
                             const char* term) {
    std::vector<char*> argv = ArgumentVector(args);
    int terminal = -1;
    const pid_t child = forkpty(&terminal, nullptr, nullptr, nullptr);
    if (child < 0) throw std::runtime_error("forkpty failed");
    if (child == 0) {
        const int nothing = open("/dev/null", O_RDWR);
        dup2(nothing, STDIN_FILENO);
        dup2(nothing, STDOUT_FILENO);
        setenv("TERM", term, 1);
        execv(TAVISK_LINES_PATH, argv.data());
        _exit(127);
    }
    std::string shown;
    char buffer[4096];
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
