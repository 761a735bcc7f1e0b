// SPDX-License-Identifier: MIT
#pragma once
// The column marker's picture: 6 x 6 pixels, a red wedge pointing down on grey. Its tip fills
// the third and fourth pixel columns, where the guide line hangs from it.
#include <QPixmap>

namespace tavisk {

QPixmap MarkerImage();

}  // namespace tavisk
