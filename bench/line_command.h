#pragma once
// One line command on a document, bytes in to bytes out, as the window runs it: decode,
// build the line table, sort or filter it, join it, encode.
#include <string>
#include <string_view>

namespace tavisk::bench {

enum class LineCommand { SortAscending, SortDescending, ExtractMatches, DeleteMatches };

std::string RunLineCommand(std::string_view document, std::u16string_view columnCaption,
                           LineCommand command, std::u16string_view searchText = {},
                           int matchMode = 0);

}  // namespace tavisk::bench
