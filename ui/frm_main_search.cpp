// SPDX-License-Identifier: MIT
// The search box Combo1 with the history of the last ten searches, newest first, and the
// match-mode box Combo2.
#include "ui/frm_main.h"

namespace tavisk {

namespace {

constexpr int SearchHistoryLimit = 10;

}  // namespace

void FrmMain::InitSearchBoxes() {
    Combo1->Clear();
    Combo2->Clear();
    for (const char16_t* mode : {u"含む", u"前方一致", u"後方一致", u"完全一致"})
        Combo2->AddItem(QString::fromUtf16(mode));
    Combo2->SetListIndex(0);
}

void FrmMain::Combo1Click() { LastPickedSearch = Combo1->Text(); }

void FrmMain::AddSearchHistory() {
    // The text goes on top as it is, also when it is empty; an older equal entry (compared
    // exactly: case and width count) goes.
    Combo1->AddItem(Combo1->Text(), 0);
    for (int i = 1; i < Combo1->ListCount(); ++i) {
        if (Combo1->List(i) == Combo1->Text()) {
            Combo1->RemoveItem(i);
            break;
        }
    }
    if (Combo1->ListCount() > SearchHistoryLimit) Combo1->RemoveItem(SearchHistoryLimit);
}

QString FrmMain::SearchText() const {
    const QString typed = Combo1->Text();
    return typed.isEmpty() ? LastPickedSearch : typed;
}

// The box's list is in the order of the modes; no entry chosen (-1) is no mode.
MatchMode FrmMain::SelectedMatchMode() const {
    const int index = Combo2->ListIndex();
    return index >= static_cast<int>(MatchMode::Contains) &&
                   index <= static_cast<int>(MatchMode::Exact)
               ? static_cast<MatchMode>(index)
               : MatchMode::None;
}

}  // namespace tavisk
