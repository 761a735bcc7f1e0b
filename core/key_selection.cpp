// SPDX-License-Identifier: MIT
#include "core/key_selection.h"

#include <algorithm>
#include <cstring>

#include "core/ansi.h"
#include "core/cell_width.h"
#include "core/code_page_932.h"
#include "core/euc_jp.h"
#include "core/utf16.h"
#include "core/utf8.h"

namespace tavisk {
namespace {

// Cuts the key out of a line by fields or by columns, working on the bytes of UTF-8 and code page
// 932 lines and on the decoded text of EUC-JP and UTF-16 ones. The constructor settles which
// applies and prepares the separator; KeyOf then serves the bytes and KeyOfText the text, with the
// same walk over fields. Keys are views into the line they were cut from, even when empty, and
// last only as long as its buffer. A separator the encoding cannot hold exactly becomes an empty
// string, which the byte walk takes as no separator at all.
std::string SeparatorBytes(char32_t separator, TextEncoding encoding) {
    const std::u16string text = Utf16Of(separator);
    if (encoding == TextEncoding::Utf8) return EncodeUtf8(text);
    std::size_t inexact = 0;
    std::string bytes = EncodeAnsi(text, &inexact);
    return inexact == 0 ? bytes : std::string();
}

// Columns first..last of a code page 932 line: bytes, as MidByte cuts them.
std::string_view CodePage932Columns(std::string_view line, const KeyColumns& columns) {
    // Columns count from 1: for 3..5 two bytes are skipped and three taken, fewer when the line
    // ends first.
    const auto skipped = static_cast<std::size_t>(columns.first - 1);
    if (skipped >= line.size()) return line.substr(line.size());
    const auto width = static_cast<std::size_t>(columns.last) - skipped;
    return line.substr(skipped, width);
}

}  // namespace

std::u16string Utf16Of(char32_t c) {
    if (c < 0x10000) return std::u16string(1, static_cast<char16_t>(c));
    // U+1F600 less 0x10000 is 0xF600: its upper bits, 0x3D, give 0xD83D and its low ten, 0x200,
    // give 0xDE00.
    return {static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)),
            static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF))};
}

KeySelection::KeySelection(const LineOptions& options, TextEncoding encoding)
    : columns_(options.columns),
      byFields_(options.fields.has_value()),
      encoding_(encoding),
      cutsText_(encoding == TextEncoding::EucJp || IsUtf16(encoding)) {
    if (byFields_) {
        fields_ = *options.fields;
        textSeparator_ = Utf16Of(fields_.separator);
        // For encodings cut from text `separator_` stays empty, so their fields can be found only
        // through KeyOfText.
        if (!cutsText_) separator_ = SeparatorBytes(fields_.separator, encoding);
    }
}

bool KeySelection::SplitsAsEncoded() const {
    if (!byFields_) return true;
    const std::u16string& separator = textSeparator_;
    const auto& otherForms = CodePage932Table().otherForms;
    // The size is tested first because separator[0] of a surrogate pair is only half a character.
    return separator.size() != 1 ||
           std::none_of(otherForms.begin(), otherForms.end(),
                        [&](const auto& form) { return form.first == separator[0]; });
}

std::u16string_view KeySelection::KeyOfText(std::u16string_view line) const {
    if (byFields_) {
        const auto next = [&](std::size_t from) {
            // npos is the largest size, so a separator that is not found gives the line's end.
            return std::min(line.find(textSeparator_, from), line.size());
        };
        std::size_t start = 0;
        for (std::int32_t field = 1; field < fields_.first; ++field) {
            const std::size_t at = next(start);
            if (at == line.size()) return line.substr(at);
            start = at + textSeparator_.size();
        }
        if (fields_.last == ToLineEnd) return line.substr(start);
        std::size_t end = start;
        // The separators between the wanted fields stay in the key; the one after field `last`
        // does not.
        for (std::int32_t field = fields_.first;; ++field) {
            end = next(end);
            if (field == fields_.last || end == line.size()) break;
            end += textSeparator_.size();
        }
        return line.substr(start, end - start);
    }
    // The characters that lie wholly within the columns' cells.
    std::int64_t column = 1;
    // line.size() stands for no character taken yet, as `at` is below it throughout the loop.
    std::size_t from = line.size();
    std::size_t at = 0;
    while (at < line.size()) {
        int units = 1;
        const char32_t c = CodePointAt(line.data() + at, line.data() + line.size(), units);
        const int cells = CellsOf(c, CellRule::Utf8);
        // With columns 2..4 and characters of two cells each, the first begins at column 1 and is
        // passed over, the second fills 3 and 4 and is taken, and the third would end at 6 and
        // stops the walk.
        if (column >= columns_.first && from == line.size()) {
            from = at;
            // A key to the end of the line is the rest of it: no more cells are counted.
            if (columns_.last == ToLineEnd) return line.substr(from);
        }
        if (column + cells - 1 > columns_.last) break;
        column += cells;
        at += static_cast<std::size_t>(units);
    }
    // `from` is not below `at` when no character began within the columns, or when the first that
    // did reaches past `last`.
    return from < at ? line.substr(from, at - from) : line.substr(line.size());
}

std::string_view KeySelection::KeyOf(std::string_view line) const {
    if (byFields_) return FieldsOf(line);
    if (encoding_ == TextEncoding::CodePage932) return CodePage932Columns(line, columns_);
    const std::string_view key = Utf8KeyBytesOf(line, columns_.first, columns_.last);
    // An empty key is replaced by the empty view at the line's end, so that its pointer stands in
    // the line whatever the cut returned.
    return key.empty() ? line.substr(line.size()) : key;
}

std::size_t KeySelection::NextSeparator(std::string_view line, std::size_t from) const {
    // find would report an empty separator at `from` itself, and fields would come out empty
    // instead of the line being one field.
    if (separator_.empty()) return line.size();
    if (encoding_ == TextEncoding::Utf8) {
        // A UTF-8 character's bytes are found only where it begins.
        const std::size_t at = line.find(separator_, from);
        return at == line.npos ? line.size() : at;
    }
    // No code page 932 character has a byte below 0x40 after its first: such a separator
    // (TAB, space, comma) stands wherever its byte does.
    if (static_cast<unsigned char>(separator_[0]) < 0x40) {
        const std::size_t at = line.find(separator_[0], from);
        return at == line.npos ? line.size() : at;
    }
    // A trail byte may be any other ASCII byte: the line is walked a character at a time.
    const CodePage932& table = CodePage932Table();
    const auto* const p = reinterpret_cast<const unsigned char*>(line.data());
    const char first = separator_[0];
    // `from` must be the start of a character, which holds for 0 and for the place after a
    // separator. With '|' as separator, the bytes 83 7C 7C give 2: the first 7C is the trail byte
    // of 83 and is stepped over with it.
    for (std::size_t at = from; at < line.size();) {
        if (line[at] == first && line.compare(at, separator_.size(), separator_) == 0) return at;
        const bool pair =
            p[at] >= 0x80 && at + 1 < line.size() && CompletesLead(table, p[at], line[at + 1]);
        // A lead byte at the line's end, or before a byte that cannot complete it, counts as one
        // character by itself.
        at += pair ? 2 : 1;
    }
    return line.size();
}

// Fields 2..3 of "a,b,c,d": the first loop sets `start` to 2, the second moves `end` to 3, past
// the comma to 4 and on to 5, and the key is "b,c".
std::string_view KeySelection::FieldsOf(std::string_view line) const {
    std::size_t start = 0;
    for (std::int32_t field = 1; field < fields_.first; ++field) {
        const std::size_t at = NextSeparator(line, start);
        if (at == line.size()) return line.substr(at);  // fewer fields than `first`
        start = at + separator_.size();
    }
    if (fields_.last == ToLineEnd) return line.substr(start);
    std::size_t end = start;
    for (std::int32_t field = fields_.first;; ++field) {
        end = NextSeparator(line, end);
        if (field == fields_.last || end == line.size()) break;
        end += separator_.size();
    }
    return line.substr(start, end - start);
}

char16_t* DecodeKeyInto(std::string_view bytes, TextEncoding encoding, char16_t* out) {
    switch (encoding) {
        case TextEncoding::Utf8:
            return DecodeUtf8Into(bytes, out);
        case TextEncoding::EucJp:
            return DecodeEucJpInto(bytes, out);
        case TextEncoding::Utf16Le:
        case TextEncoding::Utf16Be:
            // A line's bytes are whole units but for a file's odd last byte.
            return DecodeUtf16Into(bytes, encoding == TextEncoding::Utf16Be, true, out);
        case TextEncoding::CodePage932:
            // Leaves the switch for the return below, so that the function ends in a return
            // whatever the value of `encoding`.
            break;
    }
    return DecodeAnsiInto(bytes, out);
}

}  // namespace tavisk
