// SPDX-License-Identifier: MIT
#pragma once
// The program's icon: a page of text lines under a column ruler, with the red column marker
// and its guide line, 32 × 32 pixels in 16 colours.
#include <QIcon>
#include <QImage>

namespace tavisk {

constexpr int ProgramIconSize = 32;

// The picture itself, as a 16-colour indexed image; it needs no running application, so the
// build can write it out as the installed icon file.
QImage ProgramIconImage();

// The picture at `size` × `size` pixels for the desktop's icon sizes (16 to 128). Larger
// sizes repeat its pixels (nearest neighbour), so edges stay sharp at 64 and 128 and keep
// the 16 colours at 48; 16 pixels average each 2 × 2 block, which keeps the one-pixel lines
// that every other pixel would drop.
QImage ProgramIconImage(int size);

QIcon ProgramIcon();

}  // namespace tavisk
