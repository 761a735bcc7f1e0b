// SPDX-License-Identifier: MIT
// Writes the program's icon at one of the desktop's icon sizes as a PNG file, the form in which
// desktops look for installed icons.
#include <cstdio>
#include <cstdlib>

#include "ui/program_icon.h"

int main(int argc, char** argv) {
    const int size = argc == 3 ? std::atoi(argv[1]) : 0;
    if (size < 16 || size > 512) {
        std::fprintf(stderr, "usage: %s SIZE ICON.png  (SIZE 16 to 512 pixels)\n", argv[0]);
        return 2;
    }
    if (!tavisk::ProgramIconImage(size).save(QString::fromLocal8Bit(argv[2]), "PNG")) {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[2]);
        return 1;
    }
    return 0;
}
