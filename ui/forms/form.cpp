// SPDX-License-Identifier: MIT
#include "ui/forms/form.h"

#include <QApplication>
#include <QCloseEvent>
#include <QPainter>

#include "ui/forms/form_accessible.h"
#include "ui/forms/forms_registry.h"
#include "ui/forms/picture_box.h"
#include "ui/forms/twips.h"

namespace tavisk::forms {

Form::Form(const QString& name, QWidget* parent) : QWidget(parent, Qt::Window), name_(name) {
    InstallFormAccessibility();
    setObjectName(name);
    RegisterForm(this);
}

Form::~Form() { UnregisterForm(this); }

void Form::Unload() {
    if (unloading_) return;
    unloading_ = true;
    QueryUnload();
    UnregisterForm(this);
    hide();
    deleteLater();
}

void Form::closeEvent(QCloseEvent* event) {
    // The close box: the form goes the same way as by Unload; Qt's own close is not needed.
    event->ignore();
    Unload();
}

void Form::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!shown_) activateWindow();  // done once the window is mapped
    shown_ = true;
}

void Form::paintEvent(QPaintEvent* event) {
    QWidget::paintEvent(event);
    auto* box = qobject_cast<PictureBox*>(QApplication::focusWidget());
    if (!box || box->parentWidget() != this || !box->isVisible()) return;
    QPainter painter(this);
    box->DrawFocusFrame(painter);
}

float Form::LeftTwips() const { return frameGeometry().x() * TwipsPerPixelX(); }
float Form::TopTwips() const { return frameGeometry().y() * TwipsPerPixelY(); }
float Form::OuterWidthTwips() const { return frameGeometry().width() * TwipsPerPixelX(); }
float Form::OuterHeightTwips() const { return frameGeometry().height() * TwipsPerPixelY(); }
float Form::ClientWidthTwips() const { return width() * TwipsPerPixelX(); }
float Form::ClientHeightTwips() const { return height() * TwipsPerPixelY(); }

void Form::MoveTwips(double left, double top) { move(TwipsToPixelsX(left), TwipsToPixelsY(top)); }

void Form::MoveOuterBoxTwips(double left, double top) {
    if (frameGeometry() != geometry()) return MoveTwips(left, top);
    // Placing the client area, not the outer corner, asks the window manager to leave the
    // client where it is put and draw its frame around it.
    setGeometry(QRect(QPoint(TwipsToPixelsX(left), TwipsToPixelsY(top)), size()));
}

void Form::ResizeClientTwips(double width, double height) {
    resize(TwipsToPixelsX(width), TwipsToPixelsY(height));
}

}  // namespace tavisk::forms
