#include "ui/forms/label.h"

#include <QMouseEvent>

namespace tavisk::forms {

Label::Label(const QString& caption, QWidget* parent) : QLabel(caption, parent) {
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setMargin(0);
}

void Label::mousePressEvent(QMouseEvent* event) { event->accept(); }

}  // namespace tavisk::forms
