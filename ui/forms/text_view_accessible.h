// SPDX-License-Identifier: MIT
#pragma once
// What assistive technology learns of the text view: an editable, multi-line text whose
// characters, caret and selection are the model's.
namespace tavisk::forms {

// Puts the text view's accessibility in place of the plain widget's (once for the program).
void InstallTextViewAccessibility();

}  // namespace tavisk::forms
