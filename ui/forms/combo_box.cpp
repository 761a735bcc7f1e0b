#include "ui/forms/combo_box.h"

#include <QLineEdit>
#include <QSignalBlocker>

namespace tavisk::forms {

ComboBox::ComboBox(QWidget* parent) : QComboBox(parent) {
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);  // Enter in the field adds nothing to the list
    setCompleter(nullptr);                 // typing never picks an entry by itself
    connect(lineEdit(), &QLineEdit::textEdited, this, [this] { listIndex_ = -1; });
    connect(this, &QComboBox::activated, this, [this](int index) {
        listIndex_ = index;
        emit Click();
    });
}

QString ComboBox::Text() const { return lineEdit()->text(); }

void ComboBox::SetText(const QString& text) { lineEdit()->setText(text); }

void ComboBox::SetListIndex(int index) {
    listIndex_ = (index >= 0 && index < count()) ? index : -1;
    const QSignalBlocker blocker(this);
    setCurrentIndex(listIndex_);
    if (listIndex_ >= 0) SetText(itemText(listIndex_));
}

void ComboBox::AddItem(const QString& item, int index) {
    const QString text = Text();
    {
        const QSignalBlocker blocker(this);
        insertItem(index, item);
    }
    if (listIndex_ >= index) ++listIndex_;
    SetText(text);
}

void ComboBox::RemoveItem(int index) {
    const QString text = Text();
    {
        const QSignalBlocker blocker(this);
        removeItem(index);
    }
    if (listIndex_ == index)
        listIndex_ = -1;
    else if (listIndex_ > index)
        --listIndex_;
    SetText(text);
}

void ComboBox::Clear() {
    const QSignalBlocker blocker(this);
    clear();
    clearEditText();
    listIndex_ = -1;
}

}  // namespace tavisk::forms
