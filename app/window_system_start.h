// SPDX-License-Identifier: MIT
#pragma once
// Connecting to the window system, which QApplication does when it is made. Without a display
// Qt ends the program with an abort and advice to reinstall it; while a WindowSystemStart
// stands, such a failure ends it with one line that says what is missing, and status 1.
#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace tavisk {

inline constexpr int kExitNoWindowSystem = 1;

class WindowSystemStart {
public:
    WindowSystemStart();
    ~WindowSystemStart();  // the notes Qt gave on a start that went well, passed on
    WindowSystemStart(const WindowSystemStart&) = delete;
    WindowSystemStart& operator=(const WindowSystemStart&) = delete;
};

// The line printed when the window system cannot be reached: `display` is the DISPLAY named
// (empty when none is), `notes` what Qt said on the way.
QString NoWindowSystemLine(const QString& display, const QString& waylandDisplay,
                           const QStringList& notes, const QString& failure);

}  // namespace tavisk
