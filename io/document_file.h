#pragma once
// Whole-file access for documents and the settings file: read every byte of a regular file,
// write through an atomic replace so that a failed write never damages the file that was there.
#include <QString>
#include <limits>
#include <optional>
#include <string>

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

// Writes `bytes` to a temporary file beside `path` and renames it over `path` once everything is
// on disk. On failure the file at `path` is untouched. A path where something other than a
// regular file stands is refused: the replace would put a file in place of a device or FIFO.
WriteResult WriteFileAtomically(const QString& path, const std::string& bytes);

}  // namespace tavisk
