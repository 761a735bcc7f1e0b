// SPDX-License-Identifier: MIT
#include "app/window_system_start.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <utility>

namespace tavisk {
namespace {

// A Qt message handler is a plain function and carries no object, so what HoldOrEnd and
// WindowSystemStart share stands here. Only one WindowSystemStart may stand at a time: a second
// would save HoldOrEnd itself as the previous handler.
QtMessageHandler previousHandler = nullptr;
QList<std::pair<QtMsgType, QString>> heldMessages;

void HoldOrEnd(QtMsgType type, const QMessageLogContext&, const QString& message) {
    // Nothing is printed yet, since only a fatal message shows that the start has failed; until
    // then the order of arrival is kept.
    if (type != QtFatalMsg) {
        heldMessages.append({type, message});
        return;
    }
    QStringList notes;
    for (const auto& held : std::as_const(heldMessages)) notes.append(held.second);
    const QString line = NoWindowSystemLine(
        qEnvironmentVariable("DISPLAY"), qEnvironmentVariable("WAYLAND_DISPLAY"), notes, message);
    std::fputs(qPrintable(line), stderr);
    std::fflush(stderr);
    // The application is half made: nothing of it is taken down.
    std::_Exit(kExitNoWindowSystem);
}

}  // namespace

WindowSystemStart::WindowSystemStart() { previousHandler = qInstallMessageHandler(HoldOrEnd); }

WindowSystemStart::~WindowSystemStart() {
    // The old handler goes back before the replay; otherwise a message logged during it would be
    // appended to the list being walked.
    qInstallMessageHandler(previousHandler);
    const QMessageLogContext context;
    for (const auto& [type, message] : std::as_const(heldMessages)) {
        if (previousHandler)
            previousHandler(type, context, message);
        else
            std::fprintf(stderr, "%s\n", qPrintable(message));
    }
    heldMessages.clear();
}

QString NoWindowSystemLine(const QString& display, const QString& waylandDisplay,
                           const QStringList& notes, const QString& failure) {
    // With only WAYLAND_DISPLAY set, this case is passed over and the notes decide.
    if (display.isEmpty() && waylandDisplay.isEmpty())
        return QStringLiteral("tavisk: no display to open the window on (DISPLAY is not set)\n");
    const bool unreachable = std::any_of(notes.begin(), notes.end(), [](const QString& note) {
        return note.contains(QLatin1String("could not connect to display"), Qt::CaseInsensitive);
    });
    if (unreachable)
        return QStringLiteral("tavisk: cannot connect to the display \"%1\"\n").arg(display);
    // Anything else (a platform plugin that is missing or broken) in Qt's own words.
    QString text;
    for (const QString& note : notes) text += QStringLiteral("tavisk: ") + note + u'\n';
    // Only the first line of the failure is kept: "a\nb" gives "a".
    return text + QStringLiteral("tavisk: ") + failure.section(u'\n', 0, 0) + u'\n';
}

}  // namespace tavisk
