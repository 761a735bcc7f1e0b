// SPDX-License-Identifier: MIT
#include "cli/input_file.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "cli/cli_errors.h"

namespace tavisk {
namespace {

constexpr std::size_t kBlockSize = std::size_t{1} << 20;

}  // namespace

InputFile::InputFile(const std::string& path) {
    if (path.empty() || path == "-") {
        fd_ = STDIN_FILENO;
        name_ = "standard input";
    } else {
        fd_ = open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd_ < 0) throw FileErrorFor("read", path, errno);
        // Set only for a descriptor opened here, so the destructor leaves standard input open.
        ownsFd_ = true;
        name_ = path;
    }
    struct stat info {};
    if (fstat(fd_, &info) == 0 && S_ISREG(info.st_mode)) knownSize_ = info.st_size;
}

InputFile::~InputFile() {
    if (ownsFd_) close(fd_);
}

std::string InputFile::ReadAll(const std::function<void(std::int64_t)>& onProgress) {
    // A regular file is read into a buffer of its size, so that no reallocation doubles the
    // memory; a pipe grows the buffer as it goes. Either way reading goes on to the real end.
    std::string bytes(knownSize_ > 0 ? static_cast<std::size_t>(knownSize_) : kBlockSize, '\0');
    std::size_t filled = 0;
    for (;;) {
        // A full buffer does not prove the end. The small probe asks for more first, so a file of
        // just the known size ends without the buffer growing.
        if (filled == bytes.size()) {
            char probe[4096];
            const std::size_t got = ReadSome(probe, sizeof probe);
            if (got == 0) break;
            // Grows by half but at least 1 MiB, from 1 to 2 or from 4 to 6, which always leaves
            // room for the probe's bytes.
            bytes.resize(bytes.size() + std::max(kBlockSize, bytes.size() / 2));
            std::copy_n(probe, got, bytes.data() + filled);
            filled += got;
        } else {
            const std::size_t got =
                ReadSome(bytes.data() + filled, std::min(kBlockSize, bytes.size() - filled));
            if (got == 0) break;
            filled += got;
        }
        onProgress(static_cast<std::int64_t>(filled));
    }
    bytes.resize(filled);
    if (bytes.capacity() - filled > kBlockSize) bytes.shrink_to_fit();
    return bytes;
}

bool InputFile::ReadUpTo(std::size_t limit, std::string& bytes,
                         const std::function<void(std::int64_t)>& onProgress) {
    std::size_t filled = bytes.size();
    while (filled <= limit) {
        // Grown by half at a time, as ReadAll grows a pipe's buffer.
        if (filled == bytes.size()) bytes.resize(filled + std::max(kBlockSize, filled / 2));
        const std::size_t got =
            ReadSome(bytes.data() + filled, std::min(kBlockSize, bytes.size() - filled));
        if (got == 0) {
            bytes.resize(filled);
            return true;
        }
        filled += got;
        onProgress(static_cast<std::int64_t>(filled));
    }
    bytes.resize(filled);
    return false;
}

std::size_t InputFile::ReadSome(char* into, std::size_t count) {
    for (;;) {
        const ssize_t got = read(fd_, into, count);
        if (got >= 0) return static_cast<std::size_t>(got);
        // EINTR means a signal came before any byte was read, so the same read is tried again.
        if (errno != EINTR) throw FileErrorFor("read", name_, errno);
    }
}

std::size_t InputFile::ReadAt(std::int64_t offset, char* into, std::size_t count) const {
    for (;;) {
        const ssize_t got = pread(fd_, into, count, offset);
        if (got >= 0) return static_cast<std::size_t>(got);
        if (errno != EINTR) throw FileErrorFor("read", name_, errno);
    }
}

void InputFile::WidenPipe(std::size_t bytes) const {
    struct stat info {};
    // A refusal (beyond the system's limit) leaves the pipe as it was, which only costs time.
    if (fstat(fd_, &info) == 0 && S_ISFIFO(info.st_mode))
        fcntl(fd_, F_SETPIPE_SZ, static_cast<int>(bytes));
}

bool InputFile::HasMoreWithin(std::chrono::milliseconds wait) const {
    pollfd ready{fd_, POLLIN, 0};
    for (;;) {
        const int answer = poll(&ready, 1, static_cast<int>(wait.count()));
        // The end of a pipe (POLLHUP) is something to read too: the read gives 0. A failed
        // poll says nothing, and the read that follows waits as it must.
        if (answer >= 0 || errno != EINTR) return answer != 0;
    }
}

void InputFile::RequireWholeFile(std::int64_t read) const {
    if (knownSize_ >= 0 && read < knownSize_) {
        throw InputCutShortError(name_);
    }
}

}  // namespace tavisk
