// SPDX-License-Identifier: MIT
#pragma once
// A file of the program's own in a temporary folder, for the runs of a sort larger than its
// memory. It is made with O_EXCL and mode 0600 and its name removed at once, so nothing is
// left behind however the run ends: an error, an interrupt, even SIGKILL. The file lives on
// through its descriptor until it is closed.
#include <cstdint>
#include <string>
#include <string_view>

namespace tavisk {

// The folder of -T, else $TMPDIR, else /tmp.
std::string TemporaryFolder(const std::string& given);

class TemporaryFile {
public:
    // Throws FileError naming the folder when no file can be made there.
    explicit TemporaryFile(const std::string& folder);
    ~TemporaryFile();
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    // Appends the bytes; throws FileError with the system's reason (a full disk: "No space
    // left on device").
    void Append(std::string_view bytes);
    std::int64_t Size() const { return size_; }
    // Reads up to `count` bytes from `offset`; 0 at the end. Throws FileError.
    std::size_t ReadAt(std::int64_t offset, char* into, std::size_t count) const;
    // Gives the disk space of bytes no longer needed back to the system: the file's whole
    // blocks within them, so that the bytes around them are kept; they then read as zeros.
    // Where the file system cannot, the space stays taken: this only spares the disk.
    void Release(std::int64_t offset, std::int64_t length);

private:
    int fd_ = -1;
    std::string folder_;
    std::int64_t size_ = 0;
};

}  // namespace tavisk
