// SPDX-License-Identifier: MIT
#pragma once
// frm_Version: the modal version dialog with the program's icon, name, version and a notice.
#include <QColor>
#include <QLabel>
#include <QPushButton>
#include <array>

#include "ui/forms/form.h"
#include "ui/forms/label.h"

class QEventLoop;

namespace tavisk {

class frm_Version : public forms::Form {
    Q_OBJECT
public:
    frm_Version();

    // Shows the dialog centred on the screen; no other form takes input until it closes, and
    // only then does the call return. The closed dialog deletes itself. It stands over `over`
    // (when given) as that window's transient, so that a window manager that minimises the one
    // minimises both: a hidden modal dialog would leave the other blocked.
    void ShowModal(QWidget* over);

    // A horizontal line drawn on the form, in twips of its client area; a wide line grows
    // downwards from its place.
    struct LineControl {
        double x1, x2, y;
        QColor color;  // invalid: the window-text colour
        int widthPixels;
    };

    QLabel* Image1 = nullptr;          // the program's icon
    forms::Label* Label3 = nullptr;    // the program's name
    forms::Label* Label2 = nullptr;    // the version
    std::array<LineControl, 3> Line1;  // elements 2, 3 and 4: the etched separator
    forms::Label* Label1 = nullptr;    // the notice
    QPushButton* Command1 = nullptr;   // "OK", the default button

    void Command1Click();

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void CentreOnScreen();

    QEventLoop* modalLoop_ = nullptr;
};

}  // namespace tavisk
