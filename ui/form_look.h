#pragma once
// The look that every form of the program shares.
class QWidget;

namespace tavisk {

// The program's icon, the forms' default font and the button-face back colour.
void SetFormLook(QWidget& form);

}  // namespace tavisk
