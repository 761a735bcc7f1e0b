// SPDX-License-Identifier: MIT
#pragma once
// Bytes that come in blocks of any size, cut into pieces that end where a character ends: a
// character that a block's end cuts, such as a code page 932 lead byte without its trail byte
// or the start of a UTF-8 sequence, is carried into the next block. Every piece then decodes
// on its own as it does inside all the bytes at once.
#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>

#include "core/document_form.h"

namespace tavisk {

// The length of the longest head of `bytes` that ends where a character ends: what is after it
// decodes on its own as it does after the head.
std::size_t CompleteCharactersLength(TextEncoding encoding, std::string_view bytes);

class CharacterPieces {
public:
    explicit CharacterPieces(TextEncoding encoding) : encoding_(encoding) {}

    // Hands `take` the pieces of `block`, with the bytes carried from the blocks before, that
    // end where a character ends; the rest is carried.
    template <class Take>
    void Add(std::string_view block, Take&& take) {
        // The carried bytes are completed from the block's head, a few bytes at a time, so the
        // block itself is never copied.
        while (!carried_.empty() && !block.empty()) {
            const std::size_t head = std::min(block.size(), HeadSize);
            const std::size_t before = carried_.size();
            carried_.append(block.substr(0, head));
            const std::size_t complete = CompleteLength(carried_);
            take(std::string_view(carried_).substr(0, complete));
            if (complete >= before) {
                block.remove_prefix(complete - before);
                carried_.clear();
            } else {
                carried_.erase(0, complete);
                block.remove_prefix(head);
            }
        }
        if (!carried_.empty()) return;
        const std::size_t complete = CompleteLength(block);
        take(block.substr(0, complete));
        carried_.assign(block.substr(complete));
    }

    // Hands `take` the bytes still carried, at the end of all the bytes.
    template <class Take>
    void Finish(Take&& take) {
        take(std::string_view(carried_));
        carried_.clear();
    }

private:
    // More bytes than any character of either encoding takes beyond its first byte: with the
    // carried bytes before them, a piece then ends past every carried byte.
    static constexpr std::size_t HeadSize = 4;

    std::size_t CompleteLength(std::string_view bytes) const {
        return CompleteCharactersLength(encoding_, bytes);
    }

    TextEncoding encoding_;
    std::string carried_;  // at most 3 bytes, and as many as HeadSize while a head is added
};

}  // namespace tavisk
