// SPDX-License-Identifier: MIT
#pragma once
// The widgets that a text box is made of, for tests that press, scroll or look at them.
#include <QAbstractScrollArea>
#include <QScrollBar>

#include "ui/forms/text_box.h"

namespace tavisk {

inline QAbstractScrollArea& ScrollArea(const forms::TextBox& box) {
    return *qobject_cast<QAbstractScrollArea*>(box.Widget());
}
inline QScrollBar* HorizontalScrollBar(const forms::TextBox& box) {
    return ScrollArea(box).horizontalScrollBar();
}
inline QScrollBar* VerticalScrollBar(const forms::TextBox& box) {
    return ScrollArea(box).verticalScrollBar();
}
inline QWidget* Viewport(const forms::TextBox& box) { return ScrollArea(box).viewport(); }

}  // namespace tavisk
