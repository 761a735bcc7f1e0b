// SPDX-License-Identifier: MIT
#pragma once
// One line command on a document, bytes in to bytes out, by either of the engine's two ways.
#include <string>
#include <string_view>

#include "core/text_line_command.h"

namespace tavisk::bench {

enum class CommandPath {
    Bytes,  // on the bytes themselves, as the command-line tool runs it
    Text,   // decode, the command on the text, encode: as the window opens, runs and saves it
};

std::string RunLineCommandOnBytes(std::string document, CommandPath path,
                                  std::u16string_view columnCaption, LineCommand command,
                                  std::u16string_view searchText = {},
                                  MatchMode matchMode = MatchMode::Contains);

}  // namespace tavisk::bench
