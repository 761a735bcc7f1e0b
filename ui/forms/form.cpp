#include "ui/forms/form.h"

#include <QCloseEvent>
#include <QGuiApplication>

#include "ui/forms/forms_registry.h"
#include "ui/forms/twips.h"

namespace tavisk::forms {

namespace {

constexpr int AssumedFramePixels = 4;

}  // namespace

Form::Form(const QString& name, QWidget* parent) : QWidget(parent, Qt::Window), name_(name) {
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

QSize Form::OuterSize() const {
    const QSize frame = frameGeometry().size();
    const bool frameKnown =
        QGuiApplication::platformName() != QLatin1String("offscreen") && frame != size();
    if (frameKnown) return frame;
    return size() + QSize(2 * AssumedFramePixels, 2 * AssumedFramePixels);
}

float Form::LeftTwips() const { return frameGeometry().x() * TwipsPerPixelX(); }
float Form::TopTwips() const { return frameGeometry().y() * TwipsPerPixelY(); }
float Form::OuterWidthTwips() const { return OuterSize().width() * TwipsPerPixelX(); }
float Form::OuterHeightTwips() const { return OuterSize().height() * TwipsPerPixelY(); }
float Form::ClientWidthTwips() const { return width() * TwipsPerPixelX(); }
float Form::ClientHeightTwips() const { return height() * TwipsPerPixelY(); }

void Form::MoveTwips(double left, double top) { move(TwipsToPixelsX(left), TwipsToPixelsY(top)); }

void Form::ResizeClientTwips(double width, double height) {
    resize(TwipsToPixelsX(width), TwipsToPixelsY(height));
}

}  // namespace tavisk::forms
