#pragma once
// The text field inside a combo box, where its keys go; the box keeps its Qt parts private.
#include <QLineEdit>

#include "ui/forms/combo_box.h"

namespace tavisk {

inline QLineEdit* Field(forms::ComboBox& combo) { return combo.findChild<QLineEdit*>(); }

}  // namespace tavisk
