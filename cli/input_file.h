// SPDX-License-Identifier: MIT
#pragma once
// Reading the whole input: a file or standard input.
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
    // The path as given, or "standard input", for messages.
    const std::string& Name() const { return name_; }
    // The open file, for mapping it (mapped_input.h).
    int Descriptor() const { return fd_; }

    // Reads every byte to the end. `onProgress` hears the count read so far after each block.
    // Throws FileError on a read error.
    std::string ReadAll(const std::function<void(std::int64_t)>& onProgress);

private:
    std::size_t ReadSome(char* into, std::size_t count);

    int fd_ = -1;
    bool ownsFd_ = false;
    std::string name_;
    std::int64_t knownSize_ = -1;
};

}  // namespace tavisk
