// SPDX-License-Identifier: MIT
#pragma once
// Documents for the tests of the text box's model given a command's result as lines: every
// kind of break and line edge, and thousands of lines.
#include <QString>
#include <vector>

#include "core/line_break.h"

namespace tavisk::forms {

struct LineDocument {
    const char* name;
    QString text;
    LineBreak lineBreak;
};

inline QString ManyLinesDescending() {
    // Thousands of pieces, which the edits split and move.
    QString text;
    for (int i = 5000; i > 0; --i) text += QStringLiteral("k%1\r\n").arg(i, 5, 10, QChar(u'0'));
    return text;
}

inline const std::vector<LineDocument>& LineDocuments() {
    static const std::vector<LineDocument> documents = {
        {"CR LF with a final break", QStringLiteral("b\r\nca\r\na\r\n"), LineBreak::CrLf},
        {"CR LF without a final break", QStringLiteral("b\r\nca\r\na"), LineBreak::CrLf},
        {"CR LF with lone CRs and LFs at line edges", QStringLiteral("b\r\r\n\nca\r\n\ra\r"),
         LineBreak::CrLf},
        {"LF with a final break", QStringLiteral("b\nc\ra\na\n"), LineBreak::Lf},
        {"LF without a final break", QStringLiteral("b\nca\na"), LineBreak::Lf},
        {"empty lines", QStringLiteral("\r\na\r\n\r\nb"), LineBreak::CrLf},
        {"one line", QStringLiteral("xa"), LineBreak::CrLf},
        {"breaks alone", QStringLiteral("\r\n\r\n"), LineBreak::CrLf},
        {"empty", QString(), LineBreak::CrLf},
        {"many lines", ManyLinesDescending(), LineBreak::CrLf},
        {"tabs and full-width characters", QStringLiteral("x\tb\r\n\u6F22\tca\r\n\t\ta"),
         LineBreak::CrLf},
        {"a character beyond the basic plane", QStringLiteral("z\U0002000B\r\na\U0002000B"),
         LineBreak::CrLf},
    };
    return documents;
}

}  // namespace tavisk::forms
