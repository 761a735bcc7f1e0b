// SPDX-License-Identifier: MIT
#include "ui/forms/text_marks.h"

namespace tavisk::forms {

// Gives the glyph and the kind of mark for one unit, and MarkColour turns the kind into a colour;
// a unit without a mark comes back as its own glyph.
Mark MarkOf(char16_t unit, bool afterHighSurrogate) {
    switch (unit) {
        case u'\r':
            return {MarkKind::Break, u'\u21E6'};  // ⇦ back to the line start
        case u'\n':
            return {MarkKind::Break, u'\u21E9'};  // ⇩ down one line
        case u'\u2029':
        case u'\uFDD0':
        case u'\uFDD1':
            return {MarkKind::Break, u'\u00A4'};  // ¤
        default:
            break;
    }
    // After a high surrogate the same unit is half of a character, not an escape.
    if (unit >= 0xDC80 && unit <= 0xDCFF && !afterHighSurrogate)
        return {MarkKind::Escape, u'\u00BF'};  // ¿
    return {MarkKind::None, unit};
}

QColor MarkColour(MarkKind kind) {
    return kind == MarkKind::Escape ? QColor(192, 0, 0) : QColor(0, 0, 255);
}

}  // namespace tavisk::forms
