// SPDX-License-Identifier: MIT
#include "ui/forms/form_accessible.h"

#include <QAccessibleWidget>

#include "ui/forms/form.h"

namespace tavisk::forms {

namespace {

// Presents a form to Qt's accessibility as a window with its controls as children. Once the
// factory is installed, Qt calls it with a class name and an object, and it answers with a
// FormAccessible for a form. Counting, fetching and finding a child all go through Children, which
// builds its list afresh, so an index holds only until a control is shown, hidden, added or
// removed.
class FormAccessible : public QAccessibleWidget {
public:
    explicit FormAccessible(Form* form) : QAccessibleWidget(form, QAccessible::Window) {}

    int childCount() const override { return static_cast<int>(Children().size()); }
    QAccessibleInterface* child(int index) const override {
        const QList<QWidget*> children = Children();
        if (index < 0 || index >= children.size()) return nullptr;
        return QAccessible::queryAccessibleInterface(children[index]);
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        if (!child || !child->object() || !child->object()->isWidgetType()) return -1;
        return static_cast<int>(Children().indexOf(static_cast<QWidget*>(child->object())));
    }

private:
    // The child widgets that are not hidden, in the order of their making; other windows
    // (dialogs, menus) are children of the desktop, not of the form.
    QList<QWidget*> Children() const {
        QList<QWidget*> children;
        for (QObject* object : widget()->children()) {
            auto* child = qobject_cast<QWidget*>(object);
            // isHidden looks at the control's own state, so hiding the whole form does not empty
            // this list as a test of isVisible would.
            if (child && !child->isWindow() && !child->isHidden()) children.append(child);
        }
        return children;
    }
};

QAccessibleInterface* FormAccessibleFactory(const QString& className, QObject* object) {
    // Qt tries the class names up the inheritance chain, so classes derived from Form get here
    // too.
    if (className == QLatin1String("tavisk::forms::Form") && object->isWidgetType())
        return new FormAccessible(static_cast<Form*>(object));
    return nullptr;
}

}  // namespace

void InstallFormAccessibility() {
    static const bool installed = [] {
        QAccessible::installFactory(FormAccessibleFactory);
        return true;
    }();
    (void)installed;
}

}  // namespace tavisk::forms
