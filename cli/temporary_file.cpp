// SPDX-License-Identifier: MIT
#include "cli/temporary_file.h"

#include <fcntl.h>
#include <linux/falloc.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <vector>

#include "cli/cli_errors.h"

namespace tavisk {

std::string TemporaryFolder(const std::string& given) {
    if (!given.empty()) return given;
    const char* const fromEnvironment = std::getenv("TMPDIR");
    return fromEnvironment != nullptr && *fromEnvironment != '\0' ? fromEnvironment : "/tmp";
}

TemporaryFile::TemporaryFile(const std::string& folder) : folder_(folder) {
    std::string pattern = folder + "/tavisk-lines-sort.XXXXXX";
    std::vector<char> path(pattern.begin(), pattern.end());
    path.push_back('\0');
    // mkstemp opens with O_CREAT | O_EXCL and mode 0600.
    fd_ = mkostemp(path.data(), O_CLOEXEC);
    if (fd_ < 0) throw FileErrorFor("make a temporary file in", folder_, errno);
    unlink(path.data());
}

TemporaryFile::~TemporaryFile() {
    if (fd_ >= 0) close(fd_);
}

void TemporaryFile::Append(std::string_view bytes) {
    // Written a piece at a time: for one large write the page cache takes large pages, which
    // the system may have to clear first at a cost that, measured on a sort's runs, came to a
    // sixth of the sort's time; pieces of 256 KiB took none of it.
    constexpr std::size_t kMostWritten = std::size_t{256} << 10;
    while (!bytes.empty()) {
        const ssize_t written = write(fd_, bytes.data(), std::min(bytes.size(), kMostWritten));
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) {
            throw FileErrorFor("write a temporary file in", folder_, written < 0 ? errno : ENOSPC);
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
        size_ += written;
    }
}

std::size_t TemporaryFile::ReadAt(std::int64_t offset, char* into, std::size_t count) const {
    for (;;) {
        const ssize_t got = pread(fd_, into, count, offset);
        if (got >= 0) return static_cast<std::size_t>(got);
        if (errno != EINTR) throw FileErrorFor("read a temporary file in", folder_, errno);
    }
}

void TemporaryFile::Release(std::int64_t offset, std::int64_t length) {
    struct stat status {};
    if (fstat(fd_, &status) != 0 || status.st_blksize <= 0) return;
    const std::int64_t block = status.st_blksize;
    const std::int64_t first = (offset + block - 1) / block * block;
    const std::int64_t end = (offset + length) / block * block;
    if (end > first) {
        static_cast<void>(
            fallocate(fd_, FALLOC_FL_PUNCH_HOLE | FALLOC_FL_KEEP_SIZE, first, end - first));
    }
}

}  // namespace tavisk
