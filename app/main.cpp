// SPDX-License-Identifier: MIT
// The window program: reads its command line, shows FrmMain and opens the file named on it if
// any; the program ends when the window closes.
#include <QApplication>
#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>
#include <cstdio>
#include <optional>

#include "app/command_line.h"
#include "app/window_system_start.h"
#include "io/native_path.h"
#include "ui/frm_main.h"

namespace {

void NameTheProgram() {
    QCoreApplication::setApplicationName(QStringLiteral("tavisk"));
    QCoreApplication::setApplicationVersion(QStringLiteral(TAVISK_VERSION));
}

// The command line is read before any window system is needed: help, version and a refusal
// end the program here, also without a display.
tavisk::WindowCommandLine ReadCommandLine(int argc, char** argv) {
    const QCoreApplication application(argc, argv);
    NameTheProgram();
    // A file name is bytes: each argument is taken as the bytes it is (Qt's own list would turn
    // a name that is not valid UTF-8 into U+FFFD). Qt's options are taken out of argv by now.
    QStringList arguments;
    for (int i = 0; i < argc; ++i) arguments << tavisk::PathFromNative(argv[i]);
    tavisk::WindowCommandLine line = tavisk::ReadWindowCommandLine(arguments);
    switch (line.ask) {
        case tavisk::WindowCommandLine::ShowHelp:
        case tavisk::WindowCommandLine::ShowVersion:
            std::fputs(qPrintable(line.output), stdout);
            std::exit(std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1);
        case tavisk::WindowCommandLine::Refuse:
            std::fputs(qPrintable(line.output), stderr);
            std::exit(tavisk::kExitUsageError);
        case tavisk::WindowCommandLine::OpenWindow:
            break;
    }
    return line;
}

}  // namespace

int main(int argc, char** argv) {
    const tavisk::WindowCommandLine line = ReadCommandLine(argc, argv);
    std::optional<QApplication> app;
    {
        const tavisk::WindowSystemStart start;
        app.emplace(argc, argv);
    }
    NameTheProgram();
    // The program speaks Japanese whatever the system's language, so Qt's own texts (the
    // buttons and labels of the file dialogs, the message boxes) do too, where Qt's Japanese
    // translation is installed.
    QTranslator qtTexts;
    if (qtTexts.load(QStringLiteral("qtbase_ja"),
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtTexts);
    auto* window = new tavisk::FrmMain;  // unloading the form deletes it
    window->show();
    if (line.file) window->OpenFileArgument(*line.file);
    return QApplication::exec();
}
