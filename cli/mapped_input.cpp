// SPDX-License-Identifier: MIT
#include "cli/mapped_input.h"

#include <sys/mman.h>

#include "cli/removal_on_signal.h"

namespace tavisk {

MappedInput::MappedInput(InputFile& input, const std::function<void(std::int64_t)>& onProgress) {
    if (input.KnownSize() > 0) {
        const auto length = static_cast<std::size_t>(input.KnownSize());
        // Mapped for reading first, so that the whole file is put in place at once without
        // copying any page; a page written afterwards becomes the process's own, and the file
        // itself never changes.
        void* const at =
            mmap(nullptr, length, PROT_READ, MAP_PRIVATE | MAP_POPULATE, input.Descriptor(), 0);
        if (at != MAP_FAILED && mprotect(at, length, PROT_READ | PROT_WRITE) != 0) {
            munmap(at, length);
        } else if (at != MAP_FAILED) {
            EndOnShortenedInput(input.Name());
            mapped_ = at;
            mappedLength_ = length;
            bytes_ = std::span<char>(static_cast<char*>(at), length);
            onProgress(input.KnownSize());
            return;
        }
    }
    read_ = input.ReadAll(onProgress);
    bytes_ = std::span<char>(read_);
}

MappedInput::~MappedInput() {
    if (mapped_ != nullptr) munmap(mapped_, mappedLength_);
}

}  // namespace tavisk
