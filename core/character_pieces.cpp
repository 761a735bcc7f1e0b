// SPDX-License-Identifier: MIT
#include "core/character_pieces.h"

#include "core/ansi.h"
#include "core/euc_jp.h"
#include "core/utf16.h"
#include "core/utf8.h"

namespace tavisk {

// Hands the bytes to the complete-length function of their encoding, both UTF-16 byte orders
// sharing one that is told them apart by a flag.
std::size_t CompleteCharactersLength(TextEncoding encoding, std::string_view bytes) {
    switch (encoding) {
        case TextEncoding::CodePage932:
            return AnsiCompleteLength(bytes);
        case TextEncoding::Utf8:
            return Utf8CompleteLength(bytes);
        case TextEncoding::EucJp:
            return EucJpCompleteLength(bytes);
        case TextEncoding::Utf16Le:
            return Utf16CompleteLength(bytes, false);
        case TextEncoding::Utf16Be:
            return Utf16CompleteLength(bytes, true);
    }
    // Reached only by a value that no case names; all the bytes then count as complete.
    return bytes.size();
}

}  // namespace tavisk
