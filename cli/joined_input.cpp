// SPDX-License-Identifier: MIT
#include "cli/joined_input.h"

#include <algorithm>
#include <cstring>

#include "cli/cli_errors.h"
#include "cli/input_file.h"
#include "core/document_lines.h"
#include "core/quoted_file_name.h"
#include "core/utf16.h"

namespace tavisk {
namespace {

std::string_view EncodingName(TextEncoding encoding) {
    switch (encoding) {
        case TextEncoding::CodePage932:
            return "code page 932";
        case TextEncoding::EucJp:
            return "EUC-JP";
        case TextEncoding::Utf8:
            return "UTF-8";
        case TextEncoding::Utf16Le:
            return "UTF-16LE";
        case TextEncoding::Utf16Be:
            return "UTF-16BE";
    }
    return "code page 932";
}

std::string_view LineBreakName(LineBreak lineBreak) {
    return lineBreak == LineBreak::Lf ? "LF" : "CR LF";
}

std::string NameOf(const std::string& path) {
    return path.empty() || path == "-" ? std::string("standard input") : ShellQuoted(path);
}

bool TellsEncoding(std::string_view bytes) {
    return std::any_of(bytes.begin(), bytes.end(),
                       [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
}

// Whether the bytes, in their form, hold an LF: an LF unit at a whole unit in UTF-16, where
// a byte 0A may be half of another character.
bool TellsLineBreak(std::string_view bytes, const DocumentForm& form) {
    if (!IsUtf16(form.encoding)) return bytes.find('\n') != bytes.npos;
    const std::string_view lf =
        Utf16LineBreakBytes(LineBreak::Lf, form.encoding == TextEncoding::Utf16Be);
    for (std::size_t at = PreambleSize(bytes, form); at + 1 < bytes.size(); at += 2) {
        if (bytes.substr(at, 2) == lf) return true;
    }
    return false;
}

// The first file that tells a property, and what it tells.
template <typename Value>
struct Told {
    std::optional<Value> value;
    std::string path;

    // Throws when `file` tells another value than an earlier file did.
    void Check(bool tells, Value fileValue, const std::string& file, std::string_view what,
               std::string_view (*nameOf)(Value)) {
        if (!tells) return;
        if (!value) {
            value = fileValue;
            path = file;
        } else if (*value != fileValue) {
            throw UsageError(NameOf(file) + " is not in the " + std::string(what) + " of " +
                             NameOf(path) + ": " + std::string(nameOf(fileValue)) + ", not " +
                             std::string(nameOf(*value)));
        }
    }
};

}  // namespace

JoinedInput ReadJoinedInput(const std::vector<std::string>& paths,
                            std::optional<TextEncoding> encoding,
                            std::optional<LineBreak> lineBreak, bool zeroTerminated,
                            const std::function<void(std::int64_t)>& onProgress) {
    JoinedInput joined;
    Told<TextEncoding> toldEncoding;
    Told<LineBreak> toldBreak;
    // Where each file but the last ends in the joined text, and its last four bytes (a UTF-16
    // CR LF): whether a break must follow is known once the break is.
    struct FileEnd {
        std::size_t at;
        std::string last;
    };
    std::vector<FileEnd> ends;
    // The first file but the last whose text is of an odd number of bytes, which in UTF-16
    // would put every unit after it at the wrong boundary.
    std::optional<std::size_t> firstOdd;
    bool firstHasMark = false;
    for (std::size_t f = 0; f < paths.size(); ++f) {
        InputFile input(paths[f]);
        const std::int64_t readBefore = static_cast<std::int64_t>(joined.bytes.size());
        const std::string bytes =
            input.ReadAll([&](std::int64_t read) { onProgress(readBefore + read); });
        const DocumentForm form = DetectDocumentForm(bytes, encoding, lineBreak);
        if (!encoding) {
            toldEncoding.Check(TellsEncoding(bytes), form.encoding, paths[f], "encoding",
                               EncodingName);
        }
        if (!lineBreak && !zeroTerminated) {
            toldBreak.Check(TellsLineBreak(bytes, form), form.lineBreak, paths[f], "line break",
                            LineBreakName);
        }
        // The mark stays in front of the first file only.
        std::string_view text = bytes;
        const std::size_t mark = PreambleSize(text, form);
        if (f == 0) {
            firstHasMark = mark > 0;
        } else {
            text.remove_prefix(mark);
        }
        joined.bytes += text;
        if (f + 1 < paths.size() && text.size() % 2 != 0 && !firstOdd) firstOdd = f;
        if (f + 1 < paths.size() && !text.empty()) {
            ends.push_back(
                {joined.bytes.size(),
                 std::string(text.substr(text.size() - std::min<std::size_t>(text.size(), 4)))});
        }
    }
    joined.form.encoding =
        encoding.value_or(toldEncoding.value.value_or(TextEncoding::CodePage932));
    joined.form.lineBreak = lineBreak.value_or(toldBreak.value.value_or(LineBreak::CrLf));
    joined.form.byteOrderMark = !ByteOrderMarkOf(joined.form.encoding).empty() && firstHasMark;
    // Only the end of the text can hold half a unit, as a single file's odd last byte.
    if (IsUtf16(joined.form.encoding) && firstOdd) {
        throw UsageError(NameOf(paths[*firstOdd]) + " ends in half a " +
                         std::string(EncodingName(joined.form.encoding)) +
                         " unit (its size is odd), which only the last file may: " +
                         NameOf(paths[*firstOdd + 1]) + " follows it");
    }
    // The break after each file whose last line has none, put in from the back, so that every
    // byte moves once.
    const std::string_view end =
        zeroTerminated ? RecordEndOf(joined.form) : LineBreakBytesOf(joined.form);
    std::erase_if(ends, [&](const FileEnd& e) { return std::string_view(e.last).ends_with(end); });
    std::size_t to = joined.bytes.size() + ends.size() * end.size();
    std::size_t from = joined.bytes.size();
    joined.bytes.resize(to);
    char* const data = joined.bytes.data();
    for (auto e = ends.rbegin(); e != ends.rend(); ++e) {
        const std::size_t length = from - e->at;
        std::memmove(data + to - length, data + e->at, length);
        to -= length;
        std::copy(end.begin(), end.end(), data + to - end.size());
        to -= end.size();
        from = e->at;
    }
    return joined;
}

}  // namespace tavisk
