// SPDX-License-Identifier: MIT
#pragma once
// The arithmetic of the stored window position.
#include <QList>
#include <QRect>
#include <QString>

namespace tavisk {

// The left (or top) edge that centres a window of `windowExtent` on a screen of `screenExtent`,
// in twips: the difference is rounded to a whole number (a half to the even one) and halved,
// truncated toward zero. A difference of 15 gives 7, one of -15 gives -7.
float CentredPosition(float screenExtent, float windowExtent);

// The shortest decimal text that reads back to the same value: plain digits, with a minus sign
// when negative, for the whole numbers of twips that positions are.
QString PositionText(float twips);

// Whether a window can be taken by its title area on one of the screens (their areas free of
// panels, in pixels): some screen holds a piece of the title area at least 32 pixels wide and
// 8 high (or the whole of a smaller area). A stored position that fails this (saved at another
// scale, or on a monitor since unplugged) is no place to open the window.
bool TitleAreaOnAScreen(const QRect& titleArea, const QList<QRect>& screens);

}  // namespace tavisk
