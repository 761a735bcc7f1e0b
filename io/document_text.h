// SPDX-License-Identifier: MIT
#pragma once
// The code page 932 and document file conversions of the line engine, for Qt's strings.
#include <QString>
#include <QStringView>
#include <cstddef>
#include <string>
#include <string_view>

#include "core/document_form.h"

namespace tavisk {

inline std::u16string_view Utf16View(QStringView text) {
    return {reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size())};
}

// Every byte is kept (see DecodeAnsi).
QString FromAnsi(std::string_view bytes);

// `inexact`, when given, receives the number of characters that were not kept exactly.
std::string ToAnsi(QStringView text, std::size_t* inexact = nullptr);

// A document file's text, in the form its bytes tell (DetectDocumentForm).
struct DocumentText {
    QString text;
    DocumentForm form;
};

DocumentText FromDocumentBytes(std::string_view bytes);

// The file's bytes for the text in the given form. `inexact`, when given, receives the number of
// characters that were not kept exactly (never any in UTF-8).
std::string ToDocumentBytes(QStringView text, const DocumentForm& form,
                            std::size_t* inexact = nullptr);

// The longest leading part of `text` whose code page 932 form has at most `maxBytes` bytes,
// never ending inside a character.
std::string AnsiPrefix(QStringView text, std::size_t maxBytes);

}  // namespace tavisk
