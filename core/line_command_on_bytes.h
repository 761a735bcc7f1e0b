// SPDX-License-Identifier: MIT
#pragma once
// One line command on a document file's bytes, bytes in and bytes out, as the command-line tool
// runs it. The lines are those that decoding the bytes in the document's form and
// RunLineCommand at its layout give, in the same order, but each with the very bytes it was
// read with: a sort moves whole lines and a filter keeps or drops them, and no byte is written
// anew (no duplicate code of code page 932 takes its preferred pair, as a save from the window
// would give it). Only the keys are decoded. A byte-order mark stays in front of the result. The
// one byte that cannot keep its place is the odd last byte of a UTF-16 file, which a sort may
// move off the end: it is written as the unit of its escape there, as the window writes it.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "core/document_form.h"
#include "core/line_options.h"
#include "core/text_line_command.h"

namespace tavisk {

// How the work is done; the result never depends on it.
struct BytesCommandTuning {
    std::size_t linesPerPart = 100000;  // the fewest lines worth a thread of their own
    std::size_t linesPerPiece = 8192;   // of a sort's result, handed on at once (about 512 KiB)
};

// Hands the result to `write` in pieces, in order. A sort's result is gathered a piece at a
// time, so that it is never held whole beside the document; a filter's lines go out as they
// are found (see ansi_key_filter.h).
void WriteLineCommandOnBytes(std::string document, std::u16string_view columnCaption,
                             LineCommand command, std::u16string_view searchText,
                             MatchMode matchMode,
                             const std::function<void(std::string_view)>& write,
                             const std::function<void(LineCommandStep)>& onStep = {},
                             const BytesCommandTuning& tuning = {}, const DocumentForm& form = {});

// The same on bytes the caller holds, such as a file mapped copy-on-write: a sort works on
// them in place (it rewrites the few pairs of duplicate codes while it ranks the keys, and puts
// them back before the lines go out); a filter only reads them.
void WriteLineCommandOnBytes(std::span<char> document, std::u16string_view columnCaption,
                             LineCommand command, std::u16string_view searchText,
                             MatchMode matchMode,
                             const std::function<void(std::string_view)>& write,
                             const std::function<void(LineCommandStep)>& onStep = {},
                             const BytesCommandTuning& tuning = {}, const DocumentForm& form = {});

// The same with the column (1 or more) as a number.
void WriteLineCommandOnBytes(std::span<char> document, std::int32_t column, LineCommand command,
                             std::u16string_view searchText, MatchMode matchMode,
                             const std::function<void(std::string_view)>& write,
                             const std::function<void(LineCommandStep)>& onStep = {},
                             const BytesCommandTuning& tuning = {}, const DocumentForm& form = {});

// The same under the command-line tool's options (line_options.h): with none of them, the
// command above at options.columns.first. Throws BadRegularExpression (key_regex.h) for a
// regular expression that ICU refuses.
void WriteLineCommandOnBytes(std::span<char> document, const LineOptions& options,
                             LineCommand command, std::u16string_view searchText,
                             MatchMode matchMode,
                             const std::function<void(std::string_view)>& write,
                             const std::function<void(LineCommandStep)>& onStep = {},
                             const BytesCommandTuning& tuning = {}, const DocumentForm& form = {});

// A sort numbers its lines in 32 bits while it ranks and orders them: a document of more lines
// is refused (std::length_error) before any work, rather than sorted wrongly.
inline constexpr std::size_t MaxSortedLines = 0xFFFFFFFF;
void RequireSortableLineCount(std::size_t lines);

// The result whole.
std::string RunLineCommandOnBytes(std::string document, std::u16string_view columnCaption,
                                  LineCommand command, std::u16string_view searchText = {},
                                  MatchMode matchMode = MatchMode::Contains,
                                  const std::function<void(LineCommandStep)>& onStep = {},
                                  const BytesCommandTuning& tuning = {},
                                  const DocumentForm& form = {});

}  // namespace tavisk
