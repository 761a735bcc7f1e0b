// SPDX-License-Identifier: MIT
#pragma once
// The key of a line in the bytes of its document, cut by columns or by fields, and decoded.
#include <cstdint>
#include <string>
#include <string_view>

#include "core/document_form.h"
#include "core/line_options.h"

namespace tavisk {

// How the keys of one document are cut.
class KeySelection {
public:
    // A separator that the encoding cannot hold splits no line: each line is one field.
    KeySelection(const LineOptions& options, TextEncoding encoding);

    // The key's bytes, a part of `line`. By columns: in code page 932 the bytes of columns
    // first..last, which decoded on their own are MidByte(line, first, last - first + 1); in
    // UTF-8 the characters that lie wholly within those cells. By fields: from the first byte
    // of field `first` to the last byte of field `last`; a line of fewer fields has an empty
    // key, one of fewer than `last` runs to its end. An empty key stands in the line too.
    std::string_view KeyOf(std::string_view line) const;

    bool ByFields() const { return byFields_; }
    // The fields' separator in the document's encoding; empty when it cannot stand in a line.
    std::string_view Separator() const { return separator_; }
    // Whether every key runs to the end of its line.
    bool RunsToLineEnd() const { return (byFields_ ? fields_.last : columns_.last) == ToLineEnd; }
    // Whether a code page 932 line splits into the same fields as its encoded form
    // (WriteInEncodedForm) does: the separator has no duplicate code, which would stand in
    // the line in another form than the separator's.
    bool SplitsAsEncoded() const;

    // EUC-JP and UTF-16 keys are cut from the decoded line (KeyOfText), not from its bytes.
    bool CutsText() const { return cutsText_; }
    // The key of a decoded line: the characters wholly within the columns' cells, or the
    // fields, as KeyOf cuts a UTF-8 line.
    std::u16string_view KeyOfText(std::u16string_view line) const;

private:
    std::string_view FieldsOf(std::string_view line) const;
    // Where the separator next stands at or after `from`, at the start of a character;
    // line.size() when nowhere.
    std::size_t NextSeparator(std::string_view line, std::size_t from) const;

    KeyColumns columns_;
    bool byFields_ = false;
    KeyFields fields_;
    std::string separator_;  // in the document's encoding; empty: none can stand in a line
    std::u16string textSeparator_;
    TextEncoding encoding_;
    bool cutsText_;
};

// The UTF-16 units of one code point.
std::u16string Utf16Of(char32_t c);

// Decodes a key's bytes (or a line's) in the encoding into `out`, which has room for
// bytes.size() code units; returns the end of what was written.
char16_t* DecodeKeyInto(std::string_view bytes, TextEncoding encoding, char16_t* out);

}  // namespace tavisk
