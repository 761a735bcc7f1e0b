#pragma once
// A combo box with an editable text field and a drop-down list that is never sorted.
//
// Its list index is the entry the user picked last (or the program set), and -1 once the user
// types into the text field. Changing the list never changes the text field.
#include <QComboBox>

namespace tavisk::forms {

class ComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit ComboBox(QWidget* parent = nullptr);

    QString Text() const;
    void SetText(const QString& text);

    int ListIndex() const { return listIndex_; }
    void SetListIndex(int index);  // shows that entry in the text field; -1 selects none

    int ListCount() const { return count(); }
    QString List(int index) const { return itemText(index); }
    void AddItem(const QString& item, int index);  // inserts before index
    void AddItem(const QString& item) { AddItem(item, count()); }
    void RemoveItem(int index);
    void Clear();  // the list and the text field

signals:
    void Click();  // the user picked an entry, with the pointer or the arrow keys

private:
    int listIndex_ = -1;
};

}  // namespace tavisk::forms
