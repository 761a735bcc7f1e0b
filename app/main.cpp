// The window program: shows FrmMain; the program ends when it closes.
#include <QApplication>

#include "ui/frm_main.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    auto* window = new tavisk::FrmMain;  // unloading the form deletes it
    window->show();
    return QApplication::exec();
}
