/*
 * Runs the command through decoded text in one expression; the caller's bytes are only viewed, and
 * the decoded text is a temporary.
 */
#include "bench/line_command.h"

#include "core/ansi.h"

namespace tavisk::bench {

std::string RunLineCommandOnBytes(std::string_view document, std::u16string_view columnCaption,
                                  LineCommand command, std::u16string_view searchText,
                                  int matchMode) {
    return EncodeAnsi(
        RunLineCommand(DecodeAnsi(document), columnCaption, command, searchText, matchMode));
}

}  // namespace tavisk::bench
