// SPDX-License-Identifier: MIT
#pragma once
// The window program's command line, read before any window system is needed: --help and
// --version answer without a display, and a bad option is refused as tavisk-lines refuses
// one, with a message, the usage and status 2.
#include <QString>
#include <QStringList>
#include <optional>

namespace tavisk {

inline constexpr int kExitUsageError = 2;

struct WindowCommandLine {
    enum Ask { OpenWindow, ShowHelp, ShowVersion, Refuse };
    Ask ask = OpenWindow;
    std::optional<QString> file;
    QString output;  // the help or the version (with the copyright and the licence), or the
                     // message and usage of a refusal
};

// The program's own options (-h, --help, --version: the spellings of tavisk-lines) and FILE,
// among Qt's own options (-platform, -style and the others), which QApplication takes.
WindowCommandLine ReadWindowCommandLine(const QStringList& arguments);

}  // namespace tavisk
