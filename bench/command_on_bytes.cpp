// SPDX-License-Identifier: MIT
#include "bench/command_on_bytes.h"

#include "core/ansi.h"
#include "core/line_command_on_bytes.h"

namespace tavisk::bench {

std::string RunLineCommandOnBytes(std::string document, CommandPath path,
                                  std::u16string_view columnCaption, LineCommand command,
                                  std::u16string_view searchText, MatchMode matchMode) {
    if (path == CommandPath::Bytes) {
        // Without a CommandPath this picks the overload of core/line_command_on_bytes.h and does
        // not call itself. The function here hides that name from ordinary lookup; it is found
        // through the namespace of LineCommand, an argument's type.
        return RunLineCommandOnBytes(std::move(document), columnCaption, command, searchText,
                                     matchMode);
    }
    std::u16string text = DecodeAnsi(document);
    document = std::string();  // freed before the line table is built, as the window does
    return EncodeAnsi(
        RunLineCommand(std::move(text), columnCaption, command, searchText, matchMode));
}

}  // namespace tavisk::bench
