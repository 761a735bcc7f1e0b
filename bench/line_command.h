#pragma once
// One line command on a document, bytes in to bytes out, as the window runs it: decode,
// build the line table, sort or filter it, join it, encode.
#include <string>
#include <string_view>

#include "core/line_command.h"

namespace tavisk::bench {

std::string RunLineCommandOnBytes(std::string_view document, std::u16string_view columnCaption,
                                  LineCommand command, std::u16string_view searchText = {},
                                  int matchMode = MatchContains);

}  // namespace tavisk::bench
