// SPDX-License-Identifier: MIT
#pragma once
// The Qt parts of a combo box, for tests that press, scroll or look at them; the box keeps
// them private: the Qt combo box with its drop-down list, and its text field, where its keys
// go.
#include <QComboBox>
#include <QLineEdit>

#include "ui/forms/combo_box.h"

namespace tavisk {

inline QComboBox* InnerBox(forms::ComboBox& combo) {
    return qobject_cast<QComboBox*>(combo.Widget());
}
inline QLineEdit* Field(forms::ComboBox& combo) { return InnerBox(combo)->lineEdit(); }

}  // namespace tavisk
