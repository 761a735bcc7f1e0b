// SPDX-License-Identifier: MIT
#pragma once
// Reading the input, a file or standard input: whole, or a block at a time.
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

namespace tavisk {

class InputFile {
public:
    // An empty path or "-" is standard input. Throws FileError when the file cannot be opened.
    explicit InputFile(const std::string& path);
    ~InputFile();
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    // The size of a regular file, -1 for a pipe or terminal.
    std::int64_t KnownSize() const { return knownSize_; }
    // The open file, for mapping it.
    int Descriptor() const { return fd_; }
    // The file's name as given, or "standard input", for messages.
    const std::string& Name() const { return name_; }

    // Reads every byte to the end. `onProgress` hears the count read so far after each block.
    // Throws FileError on a read error.
    std::string ReadAll(const std::function<void(std::int64_t)>& onProgress);

    // Reads on into `bytes` (after what it holds) to the end, or until it holds more than
    // `limit` bytes: true when the end came. `onProgress` hears the count so far.
    bool ReadUpTo(std::size_t limit, std::string& bytes,
                  const std::function<void(std::int64_t)>& onProgress);
    // Reads what comes next, at most `count` bytes, waiting for some; 0 at the end. Throws
    // FileError on a read error.
    std::size_t ReadSome(char* into, std::size_t count);
    // Reads up to `count` bytes of a regular file from `offset`, without moving on; 0 at the
    // end. Throws FileError.
    std::size_t ReadAt(std::int64_t offset, char* into, std::size_t count) const;
    // Lets the writer of a pipe run ahead by `bytes` (as far as the system allows); anything
    // else is left as it is.
    void WidenPipe(std::size_t bytes) const;
    // Whether more can be read within `wait`: false when a pipe or terminal has had nothing
    // more for that long.
    bool HasMoreWithin(std::chrono::milliseconds wait) const;
    // A regular file that ended before its known size: another program cut it short while it
    // was read. Throws FileError naming the input when `read`, the bytes read to its end, are
    // fewer.
    void RequireWholeFile(std::int64_t read) const;

private:
    int fd_ = -1;
    bool ownsFd_ = false;
    std::string name_;
    std::int64_t knownSize_ = -1;
};

}  // namespace tavisk
