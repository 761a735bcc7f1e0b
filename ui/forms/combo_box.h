// SPDX-License-Identifier: MIT
#pragma once
// A combo box with an editable text field and a drop-down list that is never sorted.
//
// Its list index is the entry the user picked last (or the program set), and -1 once the user
// types into the text field. Changing the list never changes the text field.
//
// Only the form-style calls below reach the box: the Qt combo box inside it stays private, so
// its own addItem, clear and current index cannot be mixed up with these.
#include <QWidget>

class QComboBox;

namespace tavisk::forms {

class ComboBox : public QWidget {
    Q_OBJECT
public:
    explicit ComboBox(QWidget* parent = nullptr);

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

    // The name for assistive tools, on the box and on the Qt combo box inside, which takes the
    // focus and is what they read.
    void SetAccessibleName(const QString& name);

signals:
    // The user picked an entry: from the drop-down list with the pointer, with the arrow keys
    // or with the wheel. Leaving the field or pressing Enter picks nothing, also when the text
    // typed there equals an entry.
    void Click();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QComboBox* box_;
    int listIndex_ = -1;
};

}  // namespace tavisk::forms
