// The window program: shows FrmMain; the program ends when it closes.
#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include "ui/frm_main.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // The program speaks Japanese whatever the system's language, so Qt's own texts (the
    // buttons and labels of the file dialogs, the message boxes) do too, where Qt's Japanese
    // translation is installed.
    QTranslator qtTexts;
    if (qtTexts.load(QStringLiteral("qtbase_ja"),
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtTexts);
    auto* window = new tavisk::FrmMain;  // unloading the form deletes it
    window->show();
    return QApplication::exec();
}
