// SPDX-License-Identifier: MIT
#pragma once
// The look that every form of the program shares.
class QWidget;

namespace tavisk {

// The program's icon, the forms' default font and their one colour set.
void SetFormLook(QWidget& form);

}  // namespace tavisk
