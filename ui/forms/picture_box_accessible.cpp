// SPDX-License-Identifier: MIT
#include "ui/forms/picture_box_accessible.h"

#include <QAccessibleWidget>
#include <algorithm>

#include "ui/forms/picture_box.h"

namespace tavisk::forms {

namespace {

// Presents picture boxes to Qt's accessibility. The factory, installed once, makes a
// PictureBoxAccessible for a box, which reads the box's kind at each query, so a kind set later
// counts at once. Requests go back to the box: a press becomes ClickInTheMiddle, and a step or a
// new value goes through setCurrentValue to the slider's `setValue`.
QAccessible::Role RoleOf(PictureBox::Kind kind) {
    switch (kind) {
        case PictureBox::Kind::Button:
            return QAccessible::PushButton;
        case PictureBox::Kind::Slider:
            return QAccessible::Slider;
        case PictureBox::Kind::Picture:
            break;
    }
    return QAccessible::Graphic;
}

class PictureBoxAccessible : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit PictureBoxAccessible(PictureBox* box)
        : QAccessibleWidget(box, RoleOf(box->AccessibleKind())), box_(box) {}

    // Asked anew because the base class holds only the role given at construction, and SetSlider
    // or SetAccessibleKind may come after that.
    QAccessible::Role role() const override { return RoleOf(box_->AccessibleKind()); }

    // The explicit cast matters: a void* carries no type, and the value interface is the second
    // base, at another address than `this`. Other kinds than a slider don't offer it.
    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::ValueInterface &&
            box_->AccessibleKind() == PictureBox::Kind::Slider)
            return static_cast<QAccessibleValueInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QStringList actionNames() const override {
        QStringList names = QAccessibleWidget::actionNames();
        if (!box_->isEnabled()) return names;
        if (box_->AccessibleKind() == PictureBox::Kind::Button) names << pressAction();
        if (box_->AccessibleKind() == PictureBox::Kind::Slider)
            names << increaseAction() << decreaseAction();
        return names;
    }
    void doAction(const QString& action) override {
        const bool enabled = box_->isEnabled();
        const PictureBox::Kind kind = box_->AccessibleKind();
        // The action is matched before `enabled` is looked at, so a disabled box swallows its own
        // actions instead of passing them to the base class.
        if (kind == PictureBox::Kind::Button && action == pressAction()) {
            if (enabled) box_->ClickInTheMiddle();
        } else if (kind == PictureBox::Kind::Slider &&
                   (action == increaseAction() || action == decreaseAction())) {
            if (enabled)
                setCurrentValue(box_->Slider().value() + (action == increaseAction() ? 1 : -1));
        } else {
            QAccessibleWidget::doAction(action);
        }
    }

    QVariant currentValue() const override { return box_->Slider().value(); }
    void setCurrentValue(const QVariant& value) override {
        const PictureBox::SliderValue& slider = box_->Slider();
        // std::clamp needs minimum <= maximum. With 0..10, an increase at 10 asks for 11 and hands
        // on 10, so `setValue` also runs when the value stays the same.
        slider.setValue(std::clamp(value.toInt(), slider.minimum, slider.maximum));
    }
    QVariant maximumValue() const override { return box_->Slider().maximum; }
    QVariant minimumValue() const override { return box_->Slider().minimum; }
    QVariant minimumStepSize() const override { return 1; }

private:
    PictureBox* box_;
};

QAccessibleInterface* PictureBoxAccessibleFactory(const QString& className, QObject* object) {
    // The name must match the class's full name with its namespaces, so renaming either means
    // changing this string; the static_cast below relies on it. For other objects the null result
    // leaves the answer to Qt's other factories.
    if (className == QLatin1String("tavisk::forms::PictureBox") && object->isWidgetType())
        return new PictureBoxAccessible(static_cast<PictureBox*>(object));
    return nullptr;
}

}  // namespace

void InstallPictureBoxAccessibility() {
    // A function-local static is initialised once, so later boxes install no second factory.
    static const bool installed = [] {
        QAccessible::installFactory(PictureBoxAccessibleFactory);
        return true;
    }();
    (void)installed;
}

}  // namespace tavisk::forms
