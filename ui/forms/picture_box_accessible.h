// SPDX-License-Identifier: MIT
#pragma once
// What assistive technology learns of a picture box: a picture, a push button that can be
// pressed (disabled with the box), or a slider with its value, as the box's kind says.

namespace tavisk::forms {

// Makes Qt's accessibility ask us about picture boxes; done once, by the first box made.
void InstallPictureBoxAccessibility();

}  // namespace tavisk::forms
