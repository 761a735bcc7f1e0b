// SPDX-License-Identifier: MIT
// FrmMain's controls at their design places, the load sequence, the layout rule, the tick and
// the shutdown.
#include "ui/frm_main.h"

#include <QEvent>
#include <QMouseEvent>
#include <QTimer>

#include "core/fresh_memory.h"
#include "ui/form_look.h"
#include "ui/forms/end_program.h"
#include "ui/forms/fonts.h"
#include "ui/forms/system_colors.h"
#include "ui/marker_image.h"
#include "ui/mod_rgn_user_function_forms.h"

namespace tavisk {

namespace {

constexpr int TimerIntervalMs = 50;
constexpr int ButtonTwips = 300;
constexpr std::array<int, ButtonCount> ButtonLeft = {0,    300,  600,  1200, 1500,
                                                     2100, 2400, 2700, 3000};
// Each tooltip says what its button does: the ascending sort has the A-to-Z symbol, the
// descending one Z-to-A.
constexpr std::array<const char16_t*, ButtonCount> ButtonToolTip = {
    u"開く",       u"保存",       u"上書き保存", u"前",       u"次",
    u"昇順ソート", u"降順ソート", u"対象抽出",   u"対象削除",
};
constexpr bool HasDisabledImage(ToolbarButton index) {
    return index >= SaveButton && index <= NextButton;
}

forms::PictureBox* ImageHolder(QWidget* parent, const QPixmap& image) {
    auto* holder = new forms::PictureBox(parent);
    holder->SetAutoSize(true);
    holder->SetPicture(image);
    return holder;
}

}  // namespace

// The window holds documents of tens of megabytes and builds buffers of that size for every
// command: they go back to the system as soon as a command lets them go.
FrmMain::FrmMain() : Form(QStringLiteral("FrmMain")) {
    KeepLargeBuffersApart();
    CreateControls();
    ConnectEvents();
    FormLoad();
    AcceptFileDrops();
    NameControls();
    CreateShortcuts();
}

void FrmMain::CreateControls() {
    setWindowTitle(QStringLiteral("Tavisk"));
    SetFormLook(*this);
    ResizeClientTwips(6420, 3165);

    for (const ToolbarButton i : EveryToolbarButton) {
        PicButton[i] = new forms::PictureBox(this);
        PicButton[i]->SetAutoSize(true);
        forms::SetTwipsGeometry(*PicButton[i], ButtonLeft[i], 0, ButtonTwips, ButtonTwips);
        PicButton[i]->setToolTip(QString::fromUtf16(ButtonToolTip[i]));
        PicButton_off[i] = ImageHolder(this, ButtonImage(i, ButtonLook::Normal));
        PicButton_on[i] = ImageHolder(this, ButtonImage(i, ButtonLook::Pressed));
        if (HasDisabledImage(i)) {
            PicButton_en[i] = ImageHolder(this, ButtonImage(i, ButtonLook::Disabled));
            PicButton_en[i]->hide();
        }
    }

    Label3 = new forms::Label(QStringLiteral("0000:0000"), this);
    forms::SetTwipsGeometry(*Label3, 5400, 0, 975, 255);
    Label3->setFont(forms::FixedPitchFont());
    // Its design width holds "0000:0000"; a longer caption (a line of six digits and more)
    // widens it leftwards, since it ends at the right of the window's first width.
    Label3->GrowToCaption(forms::Label::Anchor::RightEdge);
    Label1 = new forms::Label(QStringLiteral("対象先頭："), this);
    forms::SetTwipsGeometry(*Label1, 0, 360, 855, 255);
    Label2 = new forms::Label(QStringLiteral("1"), this);
    forms::SetTwipsGeometry(*Label2, 840, 360, 375, 255);
    Label2->GrowToCaption();  // a column of four digits and more, from long lines

    Combo1 = new forms::ComboBox(this);
    forms::SetTwipsGeometry(*Combo1, 1320, 360, 3015, 300);
    Combo1->Widget()->setFont(forms::FixedPitchFont());
    Combo1->SetText(QStringLiteral("Combo1"));
    Combo2 = new forms::ComboBox(this);
    forms::SetTwipsGeometry(*Combo2, 4440, 360, 1095, 300);
    Combo2->SetText(QStringLiteral("Combo2"));

    Picture2 = new forms::PictureBox(this);
    Picture2->SetAutoSize(true);
    Picture2->SetPicture(MarkerImage());
    forms::MoveTwips(*Picture2, 30, 720);
    Picture1 = new forms::PictureBox(this);
    Picture1->SetSunkenBorder(true);
    forms::SetTwipsGeometry(*Picture1, 0, 840, 5655, 135);

    Text1 = new forms::TextBox(this);
    forms::SetTwipsGeometry(*Text1, 0, 960, 1575, 1815);
    Picture3 = new forms::PictureBox(this);
    Picture3->SetSunkenBorder(true);
    forms::SetTwipsGeometry(*Picture3, 0, 960, 15, 1695);
    Picture3->raise();  // over the text

    Timer1 = new QTimer(this);
    Timer1->setInterval(TimerIntervalMs);

    Text1->SetFocus();  // typing and pasting go into the document from the start
}

void FrmMain::ConnectEvents() {
    using forms::PictureBox;
    for (const ToolbarButton i : EveryToolbarButton) {
        connect(PicButton[i], &PictureBox::MouseDown, this,
                [this, i](int b, int s, float x, float y) { PicButtonMouseDown(i, b, s, x, y); });
        connect(PicButton[i], &PictureBox::MouseMove, this,
                [this, i](int b, int s, float x, float y) { PicButtonMouseMove(i, b, s, x, y); });
        connect(PicButton[i], &PictureBox::MouseUp, this,
                [this, i](int b, int s, float x, float y) { PicButtonMouseUp(i, b, s, x, y); });
    }
    connect(Picture2, &PictureBox::MouseDown, this, &FrmMain::Picture2MouseDown);
    connect(Picture2, &PictureBox::MouseMove, this, &FrmMain::Picture2MouseMove);
    connect(Picture2, &PictureBox::MouseUp, this, &FrmMain::Picture2MouseUp);
    connect(Combo1, &forms::ComboBox::Click, this, &FrmMain::Combo1Click);
    connect(Text1, &forms::TextBox::Change, this, &FrmMain::Text1Change);
    connect(Timer1, &QTimer::timeout, this, &FrmMain::Timer1Timer);
    Timer1->start();
}

void FrmMain::FormLoad() {
    InitToolbar();
    InitMarker();  // both halves at once: the search boxes touch nothing of the marker
    InitSearchBoxes();
    RestoreWindowPosition();
    UpdateCaretPosition();
}

void FrmMain::FormResize() {
    // The client area's width, whatever frame the window manager draws, so that the vertical
    // scroll bar is always in full view.
    forms::ResizeTwips(*Text1, ClientWidthTwips(), forms::TwipsHeight(*Text1));
    const float h = ClientHeightTwips() - forms::TwipsTop(*Text1);
    if (h > 0) forms::ResizeTwips(*Text1, forms::TwipsWidth(*Text1), h);
    forms::ResizeTwips(*Picture1, forms::TwipsWidth(*Text1), forms::TwipsHeight(*Picture1));
    // Below 18 pixels of text box the guide gets no height at all rather than a negative one.
    forms::ResizeTwips(*Picture3, forms::TwipsWidth(*Picture3),
                       forms::TwipsHeight(*Text1) - PixelsToTwipsY(18));
    DrawRuler();
}

void FrmMain::Timer1Timer() {
    UpdateCaretPosition();
    DrawRuler();
}

void FrmMain::QueryUnload() {
    StoreWindowPosition();
    mod_RGN_UserFunction::UnloadOtherForms(QStringLiteral("FrmMain"));
    forms::EndProgram();
}

void FrmMain::resizeEvent(QResizeEvent* event) {
    Form::resizeEvent(event);
    FormResize();
}

void FrmMain::showEvent(QShowEvent* event) {
    Form::showEvent(event);
    FormResize();
}

void FrmMain::changeEvent(QEvent* event) {
    Form::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange) FormResize();  // minimise and restore
}

void FrmMain::mousePressEvent(QMouseEvent* event) {
    // A press that an enabled control passes on to the window (the text box does so with the
    // right button) is still a press on that control, not on the free surface. A disabled
    // control takes no mouse at all: where it stands, the press is on the free surface.
    const QWidget* control = childAt(event->position().toPoint());
    if (control && control->isEnabled()) return;
    FormMouseDown(forms::ButtonCodes(event->button()), forms::ShiftCodes(event->modifiers()),
                  static_cast<float>(event->position().x() * forms::TwipsPerPixelX()),
                  static_cast<float>(event->position().y() * forms::TwipsPerPixelY()));
}

}  // namespace tavisk
