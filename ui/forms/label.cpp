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
    setText(caption);
    FitCaption();
}

void Label::GrowToCaption() {
    leastWidth_ = width();
    FitCaption();
}

void Label::FitCaption() {
    if (leastWidth_ >= 0) resize(std::max(leastWidth_, sizeHint().width()), height());
}

void Label::mousePressEvent(QMouseEvent* event) { event->accept(); }

}  // namespace tavisk::forms
