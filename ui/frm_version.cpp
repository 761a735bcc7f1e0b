// SPDX-License-Identifier: MIT
#include "ui/frm_version.h"

#include <QEventLoop>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QWindow>

#include "io/keyboard_back.h"
#include "ui/form_look.h"
#include "ui/forms/twips.h"
#include "ui/program_icon.h"

namespace tavisk {

namespace {

constexpr double ClientWidth = 3945;
constexpr double ClientHeight = 1125;

QFont DialogFont(const QStringList& families, qreal points) {
    QFont font;
    font.setFamilies(families);
    font.setPointSizeF(points);
    font.setBold(true);
    return font;
}

// The Japanese proportional serif of the program's name; IPAPMincho is metric-compatible.
QFont NameFont() {
    return DialogFont(
        {QStringLiteral("ＭＳ Ｐ明朝"), QStringLiteral("MS PMincho"), QStringLiteral("IPAPMincho")},
        14.25);
}

// Liberation Serif has the metrics of Times New Roman.
QFont VersionFont() {
    return DialogFont({QStringLiteral("Times New Roman"), QStringLiteral("Liberation Serif")},
                      9.75);
}

}  // namespace

frm_Version::frm_Version() : Form(QStringLiteral("frm_Version")) {
    // A fixed dialog border with only the close box; a dialog window gets no taskbar entry.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setWindowTitle(QStringLiteral("バージョン情報"));
    SetFormLook(*this);
    setFixedSize(forms::TwipsToPixelsX(ClientWidth), forms::TwipsToPixelsY(ClientHeight));

    Image1 = new QLabel(this);
    Image1->setPixmap(ProgramIcon().pixmap(ProgramIconSize, ProgramIconSize));
    forms::SetTwipsGeometry(*Image1, 180, 210, 480, 480);

    Label3 = new forms::Label(QStringLiteral("Tavisk"), this);
    Label3->setFont(NameFont());
    forms::SetTwipsGeometry(*Label3, 840, 180, 1695, 285);

    Label2 = new forms::Label(QStringLiteral("Version 1.0.0"), this);
    Label2->setFont(VersionFont());
    forms::SetTwipsGeometry(*Label2, 1515, 525, 1515, 285);

    // A white line with a dark one of double width just below it, running past both sides.
    const QColor white(255, 255, 255);
    Line1 = {LineControl{-135, 10330, 870, white, 1}, LineControl{-45, 10330, 885, QColor(), 2},
             LineControl{-60, 10330, 870, white, 1}};

    Label1 = new forms::Label(QStringLiteral("本ソフトウェアは無保証です。"), this);
    forms::SetTwipsGeometry(*Label1, 780, 930, 2775, 225);

    Command1 = new QPushButton(QStringLiteral("OK"), this);
    Command1->setDefault(true);
    forms::SetTwipsGeometry(*Command1, 3075, 120, 795, 345);
    Command1->setFocus();
    connect(Command1, &QPushButton::clicked, this, &frm_Version::Command1Click);
}

void frm_Version::ShowModal(QWidget* over) {
    const KeyboardBack back(over);
    setWindowModality(Qt::ApplicationModal);
    CentreOnScreen();
    if (over && over->windowHandle()) {
        winId();  // the dialog's own window, to be told whose transient it is
        windowHandle()->setTransientParent(over->windowHandle());
    }
    QPointer<frm_Version> self(this);
    QEventLoop loop;
    modalLoop_ = &loop;
    show();  // the form takes the keyboard, Enter goes to its default button
    loop.exec(QEventLoop::DialogExec);
    if (self) self->modalLoop_ = nullptr;
}

void frm_Version::Command1Click() { Unload(); }

void frm_Version::CentreOnScreen() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return;
    const QSize area = screen->geometry().size();
    MoveOuterBoxTwips((area.width() * forms::TwipsPerPixelX() - OuterWidthTwips()) / 2,
                      (area.height() * forms::TwipsPerPixelY() - OuterHeightTwips()) / 2);
}

void frm_Version::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    for (const LineControl& line : Line1) {
        const QColor color =
            line.color.isValid() ? line.color : palette().color(QPalette::WindowText);
        const int left = forms::TwipsToPixelsX(line.x1);
        const int right = forms::TwipsToPixelsX(line.x2);
        painter.fillRect(left, forms::TwipsToPixelsY(line.y), right - left, line.widthPixels,
                         color);
    }
}

void frm_Version::keyPressEvent(QKeyEvent* event) {
    // Enter presses the default button wherever the focus is; Esc closes nothing.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        Command1->click();
    else
        Form::keyPressEvent(event);
}

void frm_Version::hideEvent(QHideEvent* event) {
    Form::hideEvent(event);
    if (modalLoop_) modalLoop_->quit();
}

}  // namespace tavisk
