// SPDX-License-Identifier: MIT
// The window program: shows FrmMain, opens the file named on the command line if any; the
// program ends when the window closes.
#include <QApplication>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "licence_notice.h"
#include "ui/frm_main.h"

namespace {

void NameTheProgram() {
    QCoreApplication::setApplicationName(QStringLiteral("tavisk"));
    QCoreApplication::setApplicationVersion(QStringLiteral(TAVISK_VERSION));
}

void DescribeCommandLine(QCommandLineParser& parser) {
    parser.setApplicationDescription(QStringLiteral(
        "Sorts, extracts or deletes the lines of a text file by the text from a byte column."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("FILE"),
                                 QStringLiteral("The text file to open in the window."),
                                 QStringLiteral("[FILE]"));
}

// --help and --version print to standard output and end the program before any window
// system is needed, so they work without a display too. The version is followed by the
// copyright and the licence, as tavisk-lines prints them.
void AnswerHelpAndVersion(int argc, char** argv) {
    const QCoreApplication arguments(argc, argv);
    NameTheProgram();
    QCommandLineParser parser;
    DescribeCommandLine(parser);
    // Qt's own options (-platform, -style and the like) are not known yet: errors wait.
    parser.parse(QCoreApplication::arguments());
    if (parser.isSet(QStringLiteral("help"))) parser.showHelp(0);
    if (parser.isSet(QStringLiteral("version"))) {
        std::fputs("tavisk " TAVISK_VERSION "\n" TAVISK_LICENCE_NOTICE, stdout);
        std::exit(0);
    }
}

// The file to open, if one is named, from the arguments that Qt left over. A bad option or a
// second file prints its message to standard error and ends the program with status 1.
std::optional<QString> FileArgument(const QApplication& app) {
    QCommandLineParser parser;
    DescribeCommandLine(parser);
    parser.process(app);
    const QStringList files = parser.positionalArguments();
    if (files.size() > 1) {
        std::fputs("tavisk: give one FILE at most\n", stderr);
        std::fputs(qPrintable(parser.helpText()), stderr);
        std::exit(1);
    }
    if (files.isEmpty()) return std::nullopt;
    return files.front();
}

}  // namespace

int main(int argc, char** argv) {
    AnswerHelpAndVersion(argc, argv);
    QApplication app(argc, argv);
    NameTheProgram();
    const std::optional<QString> file = FileArgument(app);
    // The program speaks Japanese whatever the system's language, so Qt's own texts (the
    // buttons and labels of the file dialogs, the message boxes) do too, where Qt's Japanese
    // translation is installed.
    QTranslator qtTexts;
    if (qtTexts.load(QStringLiteral("qtbase_ja"),
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtTexts);
    auto* window = new tavisk::FrmMain;  // unloading the form deletes it
    window->show();
    if (file) window->OpenFileArgument(*file);
    return QApplication::exec();
}
