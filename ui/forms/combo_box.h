// SPDX-License-Identifier: MIT
#pragma once
// A combo box with an editable text field and a drop-down list that is never sorted.
//
// Its list index is the entry the user picked last (or the program set), and -1 once the user
// types into the text field. Changing the list never changes the text field.
//
// Only the form-style calls below reach the box: the Qt combo box it is made of stays private,
// so its own addItem, clear and current index cannot be mixed up with these. That one widget
// is a child of the form itself, with nothing around it, so that assistive technology finds
// a combo box where the form has one; it is reachable for its place, size, font, focus and
// showing only (`Widget`).
#include <QObject>
#include <QPointer>
#include <QString>

class QComboBox;
class QWidget;

namespace tavisk::forms {

class ComboBox : public QObject {
    Q_OBJECT
public:
    explicit ComboBox(QWidget* parent = nullptr);
    ~ComboBox() override;

    // For the box's place, size, font, focus and showing.
    QWidget* Widget() const;

    QString Text() const;
    void SetText(const QString& text);

    int ListIndex() const { return listIndex_; }
    void SetListIndex(int index);  // shows that entry in the text field; -1 selects none

    int ListCount() const;
    QString List(int index) const;
    void AddItem(const QString& item, int index);  // inserts before index
    void AddItem(const QString& item) { AddItem(item, ListCount()); }
    void RemoveItem(int index);
    void Clear();  // the list and the text field

    // The name that assistive tools read.
    void SetAccessibleName(const QString& name);

signals:
    // The user picked an entry: from the drop-down list with the pointer, with the arrow keys
    // or with the wheel. Leaving the field or pressing Enter picks nothing, also when the text
    // typed there equals an entry.
    void Click();

private:
    QPointer<QComboBox> box_;
    int listIndex_ = -1;
};

// The twips layer's place and size calls (twips.h), on the box.
float TwipsLeft(const ComboBox& box);
float TwipsTop(const ComboBox& box);
float TwipsWidth(const ComboBox& box);
float TwipsHeight(const ComboBox& box);
void MoveTwips(ComboBox& box, double left, double top);
void ResizeTwips(ComboBox& box, double width, double height);
void SetTwipsGeometry(ComboBox& box, double left, double top, double width, double height);

}  // namespace tavisk::forms
