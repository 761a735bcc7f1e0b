// SPDX-License-Identifier: MIT
#pragma once
// A command on the bytes keeps every line's own bytes: each line of its result is one of the
// document's lines, byte for byte, and no line is given twice.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "core/document_form.h"
#include "core/document_lines.h"
#include "core/utf16.h"

namespace tavisk {

// The bytes of every line of a document in its form, without their breaks.
inline std::vector<std::string> LinesOf(std::string_view document, const DocumentForm& form) {
    const std::size_t start = PreambleSize(document, form);
    const DocumentLines lines = IsUtf16(form.encoding)
                                    ? SplitUtf16Lines(document, form.lineBreak, start,
                                                      form.encoding == TextEncoding::Utf16Be)
                                    : SplitDocumentLines(document, form.lineBreak, start);
    std::vector<std::string> result;
    for (std::size_t i = 0; i < lines.Count(); ++i) {
        result.emplace_back(document.substr(lines.Start(i), lines.Length(i)));
    }
    return result;
}

// The one exception is the odd last byte of a UTF-16 document, which only the end can hold: a
// sort that moves its line elsewhere writes it as the unit of its escape (U+DC00 + byte).
inline void ExpectLinesAsRead(std::string_view document, std::string_view result,
                              const DocumentForm& form) {
    std::vector<std::string> read = LinesOf(document, form);
    std::string oddLineMoved;
    if (IsUtf16(form.encoding) && (document.size() - PreambleSize(document, form)) % 2 != 0) {
        const std::string& last = read.back();
        const auto escape = static_cast<char16_t>(0xDC00 + static_cast<unsigned char>(last.back()));
        const char high = static_cast<char>(escape >> 8);
        const char low = static_cast<char>(escape & 0xFF);
        oddLineMoved = last.substr(0, last.size() - 1);
        oddLineMoved += form.encoding == TextEncoding::Utf16Be ? high : low;
        oddLineMoved += form.encoding == TextEncoding::Utf16Be ? low : high;
    }
    const std::string oddLine = oddLineMoved.empty() ? std::string() : read.back();
    std::sort(read.begin(), read.end());
    if (result.size() == PreambleSize(result, form)) return;  // no line at all
    for (std::string line : LinesOf(result, form)) {
        if (!oddLineMoved.empty() && line == oddLineMoved) line = oddLine;
        const auto found = std::lower_bound(read.begin(), read.end(), line);
        ASSERT_TRUE(found != read.end() && *found == line)
            << "a line that the document does not hold, of " << line.size() << " bytes";
        read.erase(found);
    }
}

}  // namespace tavisk
