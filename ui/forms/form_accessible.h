// SPDX-License-Identifier: MIT
#pragma once
// What assistive technology learns of a form: a window, whose children are its controls that
// are not hidden. Controls that only hold pictures for others and are never shown are no
// part of what a user can reach.

namespace tavisk::forms {

// Makes Qt's accessibility ask us about forms; done once, by the first form made.
void InstallFormAccessibility();

}  // namespace tavisk::forms
