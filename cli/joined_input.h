// SPDX-License-Identifier: MIT
#pragma once
// Several input files read as one text, in the order given: each file's last line ends with
// the break as though it had one, and a byte-order mark stays only in front of the first.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/document_form.h"

namespace tavisk {

struct JoinedInput {
    std::string bytes;
    DocumentForm form;
};

// The files must agree on their encoding and their line break, where each tells one: a file
// of ASCII alone holds any encoding, and one without an LF any break. A given encoding or line
// break is taken as it stands, and records that end at NUL have no line break to agree on.
// In UTF-16 only the last file may be of an odd size: its odd byte is kept at the text's end.
// Throws UsageError naming the first file that differs, or the first file of an odd size
// before another, and FileError when one cannot be read.
JoinedInput ReadJoinedInput(const std::vector<std::string>& paths,
                            std::optional<TextEncoding> encoding,
                            std::optional<LineBreak> lineBreak, bool zeroTerminated,
                            const std::function<void(std::int64_t)>& onProgress);

}  // namespace tavisk
