// SPDX-License-Identifier: MIT
#include "core/character_pieces.h"

#include "core/ansi.h"
#include "core/utf8.h"

namespace tavisk {

std::size_t CharacterPieces::CompleteLength(std::string_view bytes) const {
    return encoding_ == TextEncoding::CodePage932 ? AnsiCompleteLength(bytes)
                                                  : Utf8CompleteLength(bytes);
}

}  // namespace tavisk
