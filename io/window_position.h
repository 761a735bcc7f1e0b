// SPDX-License-Identifier: MIT
#pragma once
// The arithmetic of the stored window position.
#include <QString>

namespace tavisk {

// The left (or top) edge that centres a window of `windowExtent` on a screen of `screenExtent`,
// in twips: the difference is rounded to a whole number (a half to the even one) and halved,
// truncated toward zero. A difference of 15 gives 7, one of -15 gives -7.
float CentredPosition(float screenExtent, float windowExtent);

// The shortest decimal text that reads back to the same value: plain digits, with a minus sign
// when negative, for the whole numbers of twips that positions are.
QString PositionText(float twips);

}  // namespace tavisk
