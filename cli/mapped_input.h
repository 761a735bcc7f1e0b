// SPDX-License-Identifier: MIT
#pragma once
// The whole input in memory that the engine may work on in place, as a sort needs it. A regular
// file is mapped copy-on-write: its pages are the page cache's own until one is written, so
// reading it costs no copy. Anything else (a pipe, a terminal, a file that cannot be mapped) is
// read.
#include <cstddef>
#include <functional>
#include <span>
#include <string>

#include "cli/input_file.h"

namespace tavisk {

class MappedInput {
public:
    // `onProgress` hears the count read so far while a stream is read. Throws FileError on a
    // read error.
    MappedInput(InputFile& input, const std::function<void(std::int64_t)>& onProgress);
    // Bytes read before, held as they are.
    explicit MappedInput(std::string bytes) : read_(std::move(bytes)), bytes_(read_) {}
    ~MappedInput();
    MappedInput(const MappedInput&) = delete;
    MappedInput& operator=(const MappedInput&) = delete;

    std::span<char> Bytes() { return bytes_; }

private:
    void* mapped_ = nullptr;
    std::size_t mappedLength_ = 0;
    std::string read_;
    std::span<char> bytes_;
};

}  // namespace tavisk
