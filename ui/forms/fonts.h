// SPDX-License-Identifier: MIT
#pragma once
// The two fonts of the forms: the fixed-pitch text font and the forms' default font.
#include <QFont>

namespace tavisk::forms {

// "ＭＳ ゴシック" 9 pt where it exists, else IPAGothic, at 12 pixels: a half-width character is
// one 6-pixel cell and a full-width character two, the cells the ruler's ticks stand over.
// A single family name would fall back to a proportional font, so a list is given.
QFont FixedPitchFont();

// The proportional Japanese UI font ("ＭＳ Ｐゴシック" 9 pt, else IPAPGothic) at 12 pixels.
QFont DefaultFormFont();

}  // namespace tavisk::forms
