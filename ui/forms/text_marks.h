// SPDX-License-Identifier: MIT
#pragma once
// The marks that stand in for characters of a line that are no text to look at: a one-cell
// glyph in a colour of its own, so that the text itself is shown and kept as it is.
//
// A CR or LF inside a line (a lone one; in an LF document every CR) is ⇦ or ⇩; a byte escape
// (U+DC80–U+DCFF after no high surrogate: a byte that is no character of the document's
// encoding) is ¿; U+2029, U+FDD0 and U+FDD1, which other programs may take for a line or
// paragraph end, are ¤. A ⇦ or ⇩ that is text is drawn as text, in the text's colour.
#include <QColor>

namespace tavisk::forms {

enum class MarkKind { None, Break, Escape };

struct Mark {
    MarkKind kind;
    char16_t glyph;
};

// The mark of `unit`, given whether the unit before it is a high surrogate.
Mark MarkOf(char16_t unit, bool afterHighSurrogate);

QColor MarkColour(MarkKind kind);

}  // namespace tavisk::forms
