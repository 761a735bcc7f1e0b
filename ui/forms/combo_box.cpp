// SPDX-License-Identifier: MIT
#include "ui/forms/combo_box.h"

#include <QComboBox>
#include <QLineEdit>
#include <QSignalBlocker>

#include "ui/forms/twips.h"

namespace tavisk::forms {

ComboBox::ComboBox(QWidget* parent) : QObject(parent), box_(new QComboBox(parent)) {
    box_->setEditable(true);
    box_->setInsertPolicy(QComboBox::NoInsert);  // Enter in the field adds nothing to the list
    box_->setCompleter(nullptr);                 // typing never picks an entry by itself
    // When the field's editing finishes (focus out, Enter), Qt's combo box looks the typed text
    // up in its list, without regard to case, and makes the entry it finds current, rewriting
    // the field and reporting that as an activation. Nobody picked anything then; the field
    // keeps what was typed.
    QObject::disconnect(box_->lineEdit(), &QLineEdit::editingFinished, box_, nullptr);
    connect(box_->lineEdit(), &QLineEdit::textEdited, this, [this] { listIndex_ = -1; });
    connect(box_, &QComboBox::activated, this, [this](int index) {
        listIndex_ = index;
        emit Click();
    });
}

QString ComboBox::Text() const { return box_->lineEdit()->text(); }

void ComboBox::SetText(const QString& text) { box_->lineEdit()->setText(text); }

void ComboBox::SetListIndex(int index) {
    listIndex_ = (index >= 0 && index < box_->count()) ? index : -1;
    const QSignalBlocker blocker(box_);
    box_->setCurrentIndex(listIndex_);
    if (listIndex_ >= 0) SetText(box_->itemText(listIndex_));
}

int ComboBox::ListCount() const { return box_->count(); }

QString ComboBox::List(int index) const { return box_->itemText(index); }

void ComboBox::AddItem(const QString& item, int index) {
    const QString text = Text();
    {
        const QSignalBlocker blocker(box_);
        box_->insertItem(index, item);
    }
    if (listIndex_ >= index) ++listIndex_;
    SetText(text);
}

void ComboBox::RemoveItem(int index) {
    const QString text = Text();
    {
        const QSignalBlocker blocker(box_);
        box_->removeItem(index);
    }
    if (listIndex_ == index)
        listIndex_ = -1;
    else if (listIndex_ > index)
        --listIndex_;
    SetText(text);
}

void ComboBox::Clear() {
    const QSignalBlocker blocker(box_);
    box_->clear();
    box_->clearEditText();
    listIndex_ = -1;
}

ComboBox::~ComboBox() { delete box_; }

QWidget* ComboBox::Widget() const { return box_; }

void ComboBox::SetAccessibleName(const QString& name) { box_->setAccessibleName(name); }

float TwipsLeft(const ComboBox& box) { return TwipsLeft(*box.Widget()); }
float TwipsTop(const ComboBox& box) { return TwipsTop(*box.Widget()); }
float TwipsWidth(const ComboBox& box) { return TwipsWidth(*box.Widget()); }
float TwipsHeight(const ComboBox& box) { return TwipsHeight(*box.Widget()); }
void MoveTwips(ComboBox& box, double left, double top) { MoveTwips(*box.Widget(), left, top); }
void ResizeTwips(ComboBox& box, double width, double height) {
    ResizeTwips(*box.Widget(), width, height);
}
void SetTwipsGeometry(ComboBox& box, double left, double top, double width, double height) {
    SetTwipsGeometry(*box.Widget(), left, top, width, height);
}

}  // namespace tavisk::forms
