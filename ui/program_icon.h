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

QIcon ProgramIcon();

}  // namespace tavisk
