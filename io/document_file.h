// SPDX-License-Identifier: MIT
#pragma once
// File access for documents and the settings file: read every byte of a regular file, whole or
// a block at a time, and write through an atomic replace so that a failed write never damages
// the file that was there.
#include <QString>
#include <cstddef>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

namespace tavisk {

// The largest file that is read: the text box counts its positions in int, as Qt's text classes
// do, and every byte of a file gives at most one UTF-16 unit of text, so a file of this size
// always fits. 2,147,483,647 bytes (2 GiB less one byte).
inline constexpr qint64 MaxFileSize = std::numeric_limits<int>::max();

// A whole file as it was read, or why it could not be.
struct [[nodiscard]] FileBytes {
    std::string bytes;               // every byte of the file; empty when it could not be read
    std::optional<QString> failure;  // the reason it could not be read; none when it was
};

// How a write of a whole file ended.
struct [[nodiscard]] WriteResult {
    std::optional<QString> failure;  // the reason the file was left as it was; none: written
};

// The reasons of our own, beside the system's.
QString NotARegularFileReason();
QString TooLargeReason();
QString NotEnoughMemoryReason();

// Reads a regular file, or a link to one, whole. Anything else (a folder, a device, a FIFO, a
// socket) is not opened at all: a device may be endless and a FIFO would wait for a writer.
// A file larger than MaxFileSize, also one that grows past it while it is read, is refused, and
// so is a file for which memory runs out.
FileBytes ReadWholeFile(const QString& path);

// A file opened for reading as ReadWholeFile opens it, closed when this goes.
class OpenedFile {
public:
    explicit OpenedFile(const QString& path);
    ~OpenedFile();
    OpenedFile(const OpenedFile&) = delete;
    OpenedFile& operator=(const OpenedFile&) = delete;

    // Why it was not opened (ReadWholeFile's reasons); none when it was.
    const std::optional<QString>& Failure() const { return failure_; }
    // The length the system reports, which the file's special folders give as 0.
    qint64 ReportedSize() const { return reportedSize_; }

    // Reads the file from its start to its end, `blockSize` bytes at a time, and hands `take`
    // each block; may be called again for another pass. What the file holds while it is read
    // is taken, at most MaxFileSize bytes: a file that grows past that is refused. Returns the
    // reason the bytes could not be read, none when they were.
    std::optional<QString> ReadInBlocks(std::size_t blockSize,
                                        const std::function<void(std::string_view)>& take) const;

private:
    int fd_ = -1;
    qint64 reportedSize_ = 0;
    std::optional<QString> failure_;
};

// What a write does with a symbolic link at its path.
enum class AtALink {
    FollowIt,   // writes the file it names, creating it when it is not there; the link stays
    ReplaceIt,  // puts the new file in the link's place
};

// Writes `bytes` to a temporary file beside the file and renames it over the file once
// everything is on disk; the new file keeps the old one's owner and group where the process may
// set them (root may) and then its permissions, special bits included. On failure the file is
// untouched and the reason is the system's own words ("No space left on device"). A path where
// something other than a regular file stands is refused: the replace would put a file in place
// of a device or FIFO.
WriteResult WriteFileAtomically(const QString& path, const std::string& bytes,
                                AtALink atALink = AtALink::FollowIt);

}  // namespace tavisk
