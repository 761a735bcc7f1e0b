// SPDX-License-Identifier: MIT
// A mapped input cut short under several threads at once: the run ends with one message.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "cli/removal_on_signal.h"

namespace tavisk {
namespace {

std::string ReadAll(int fd) {
    std::string text;
    char buffer[4096];
    for (ssize_t got; (got = read(fd, buffer, sizeof buffer)) != 0;) {
        if (got > 0) text.append(buffer, static_cast<std::size_t>(got));
        if (got < 0 && errno != EINTR) break;
    }
    return text;
}

// In a child of its own, whose standard error goes to `errorOut`: maps a file, cuts it to
// nothing, and has eight threads read it at once, as a sort's threads do.
[[noreturn]] void ReadACutMappingOnEightThreads(int errorOut) {
    dup2(errorOut, STDERR_FILENO);
    char path[] = "/tmp/tavisk-shortened-XXXXXX";
    const int fd = mkstemp(path);
    const std::string page(1 << 20, 'x');
    if (fd < 0 || write(fd, page.data(), page.size()) != static_cast<ssize_t>(page.size())) {
        _exit(90);
    }
    void* const mapped = mmap(nullptr, page.size(), PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
    if (mapped == MAP_FAILED) _exit(91);
    EndOnShortenedInput("in\x1B[7m.txt");
    if (ftruncate(fd, 0) != 0) _exit(92);
    unlink(path);
    std::atomic<int> ready{0};
    std::vector<std::thread> readers;
    for (int t = 0; t < 8; ++t) {
        readers.emplace_back([&, t] {
            ++ready;
            while (ready.load() < 8) {
            }
            const volatile char* bytes = static_cast<const char*>(mapped);
            [[maybe_unused]] const char byte = bytes[static_cast<std::size_t>(t) * 4096];
        });
    }
    for (std::thread& reader : readers) reader.join();
    _exit(93);  // never: the first read ends the run
}

TEST(ShortenedInput, EightThreadsThatMeetItGiveOneMessage) {
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(pipeEnds[0]);
        ReadACutMappingOnEightThreads(pipeEnds[1]);
    }
    close(pipeEnds[1]);
    const std::string shown = ReadAll(pipeEnds[0]);
    close(pipeEnds[0]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);

    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_EQ(shown,
              "tavisk-lines: cannot read 'in'$'\\033''[7m.txt': the file was cut short by another "
              "program while it was read\n");
}

}  // namespace
}  // namespace tavisk
