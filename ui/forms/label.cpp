// SPDX-License-Identifier: MIT
#include "ui/forms/label.h"

#include <QMouseEvent>
#include <algorithm>

namespace tavisk::forms {

Label::Label(const QString& caption, QWidget* parent) : QLabel(caption, parent) {
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setMargin(0);
}

void Label::SetCaption(const QString& caption) {
    // The window's timer sets the caret indicator every 50 ms, mostly to what it shows already.
    if (caption == text()) return;
    setText(caption);
    FitCaption();
}

void Label::GrowToCaption(Anchor anchor) {
    leastWidth_ = width();
    anchor_ = anchor;
    rightEdge_ = x() + width();
    FitCaption();
}

// With a least width of 40 and the right edge at 100, a caption needing 60 gives x 40 and width
// 60; one needing 30 goes back to x 60 and width 40.
void Label::FitCaption() {
    if (leastWidth_ < 0) return;
    const int fitted = std::max(leastWidth_, sizeHint().width());
    if (anchor_ == Anchor::RightEdge) {
        setGeometry(rightEdge_ - fitted, y(), fitted, height());
    } else {
        resize(fitted, height());
    }
}

void Label::mousePressEvent(QMouseEvent* event) { event->accept(); }

}  // namespace tavisk::forms
