// SPDX-License-Identifier: MIT
#include "cli/joined_input.h"

#include <algorithm>

#include "cli/cli_errors.h"
#include "cli/input_file.h"
#include "core/document_lines.h"
#include "core/quoted_file_name.h"

namespace tavisk {
namespace {

std::string_view EncodingName(TextEncoding encoding) {
    return encoding == TextEncoding::Utf8 ? "UTF-8" : "code page 932";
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

bool TellsLineBreak(std::string_view bytes) { return bytes.find('\n') != bytes.npos; }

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
    std::vector<std::string> files;
    Told<TextEncoding> toldEncoding;
    Told<LineBreak> toldBreak;
    std::int64_t readBefore = 0;
    for (const std::string& path : paths) {
        InputFile input(path);
        files.push_back(input.ReadAll([&](std::int64_t read) { onProgress(readBefore + read); }));
        readBefore += static_cast<std::int64_t>(files.back().size());
        const std::string& bytes = files.back();
        const DocumentForm form = DetectDocumentForm(bytes, encoding, lineBreak);
        if (!encoding) {
            toldEncoding.Check(TellsEncoding(bytes), form.encoding, path, "encoding", EncodingName);
        }
        if (!lineBreak && !zeroTerminated) {
            toldBreak.Check(TellsLineBreak(bytes), form.lineBreak, path, "line break",
                            LineBreakName);
        }
    }
    JoinedInput joined;
    joined.form.encoding =
        encoding.value_or(toldEncoding.value.value_or(TextEncoding::CodePage932));
    joined.form.lineBreak = lineBreak.value_or(toldBreak.value.value_or(LineBreak::CrLf));
    joined.form.byteOrderMark = joined.form.encoding == TextEncoding::Utf8 &&
                                std::string_view(files.front()).starts_with(Utf8ByteOrderMark);
    const std::string_view end = zeroTerminated ? RecordEnd : LineBreakBytes(joined.form.lineBreak);
    std::size_t total = 0;
    for (const std::string& bytes : files) total += bytes.size() + end.size();
    joined.bytes.reserve(total);
    for (std::size_t f = 0; f < files.size(); ++f) {
        std::string_view bytes = files[f];
        if (f > 0 && joined.form.encoding == TextEncoding::Utf8 &&
            bytes.starts_with(Utf8ByteOrderMark))
            bytes.remove_prefix(Utf8ByteOrderMark.size());
        joined.bytes += bytes;
        if (f + 1 < files.size() && !bytes.empty() && !bytes.ends_with(end)) joined.bytes += end;
        std::string().swap(files[f]);  // each file is held once
    }
    return joined;
}

}  // namespace tavisk
