// SPDX-License-Identifier: MIT
// Names and kinds for assistive tools (screen readers, keyboard navigators). A label is named
// by its caption, which the platform reads from the label itself; the other controls get a
// name here. The toolbar's picture boxes are push buttons, and the marker is a slider whose
// value is the column that Label2 shows.
#include "ui/frm_main.h"

namespace tavisk {

void FrmMain::NameControls() {
    // A button is named by its tooltip, before the tooltip names the button's shortcut.
    for (forms::PictureBox* button : PicButton) {
        button->setAccessibleName(button->toolTip());
        button->SetAccessibleKind(forms::PictureBox::Kind::Button);
    }
    Picture2->SetSlider({[this] { return Label2->Caption().toInt(); },
                         [this](int column) { MoveMarkerToColumn(column); }, 1,
                         LastMarkerColumn()});
    Combo1->SetAccessibleName(QStringLiteral("検索文字列"));
    Combo2->SetAccessibleName(QStringLiteral("一致の方法"));
    Picture2->setAccessibleName(QStringLiteral("対象先頭の桁を選ぶマーカー"));
    Picture1->setAccessibleName(QStringLiteral("桁の目盛り"));
    Picture3->setAccessibleName(QStringLiteral("対象先頭の桁の案内線"));
    Text1->Widget()->setAccessibleName(QStringLiteral("文書"));
}

}  // namespace tavisk
