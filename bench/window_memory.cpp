// SPDX-License-Identifier: MIT
// The window's peak memory with a document: the window, on the offscreen platform unless another
// is asked for, opens FILE through its open command (the dialog answered with FILE), moves the
// column marker to COLUMN with its keys, sorts ascending once, extracts the lines that hold
// SEARCH (あ unless given) and goes back one step with 前, painting each result, all by key
// events as a user would give them. After each step it takes the whole process's peak resident
// memory, and prints them against the file's size.
//
//   window_memory FILE COLUMN [SEARCH]
//
// bench/window_memory.sh runs it on a generated document and prints the medians.
#include <sys/resource.h>

#include <QApplication>
#include <QFileInfo>
#include <QInputMethodEvent>
#include <QTest>
#include <cstdio>
#include <cstdlib>

#include "io/dialog_seam.h"
#include "testing/combo_field.h"
#include "testing/frm_main_probe.h"
#include "ui/frm_main.h"

namespace {

long PeakKilobytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// The key goes to the control that has the focus, as the window system delivers it.
void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(QApplication::focusWidget(), key, modifiers);
    QApplication::processEvents();  // the paint that follows a command, as the user waits for it
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3 && argc != 4) {
        std::fputs("usage: window_memory FILE COLUMN [SEARCH]\n", stderr);
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString path = QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath();
    const long column = std::strtol(argv[2], nullptr, 10);
    const qint64 size = QFileInfo(path).size();
    const QString search = argc == 4 ? QString::fromLocal8Bit(argv[3]) : QStringLiteral("あ");

    tavisk::DialogAnswers answers;
    answers.openFile = [&](QWidget*, const QString&, const QString&) { return path; };
    answers.failure = [](QWidget*, const QString& text) {
        std::fprintf(stderr, "window_memory: %s\n", qPrintable(text));
        std::exit(1);
    };
    const tavisk::ReplacedDialogs replaced(answers);

    auto* window = new tavisk::FrmMain;  // left to the end of the process, as the program's own
    window->show();
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window)) {
        std::fputs("window_memory: the window did not become active\n", stderr);
        return 1;
    }
    QApplication::processEvents();
    const long emptyKilobytes = PeakKilobytes();

    for (long c = 1; c < column; ++c) Press(Qt::Key_BracketRight, Qt::ControlModifier);
    Press(Qt::Key_O, Qt::ControlModifier);  // "開く"
    const long openedKilobytes = PeakKilobytes();
    Press(Qt::Key_F5);  // "昇順ソート"
    const long sortedKilobytes = PeakKilobytes();

    // The search text committed into the search box by an input method, as Japanese is typed;
    // the box then has the focus for the command's key.
    QLineEdit* field = tavisk::Field(*tavisk::FrmMainProbe(*window).Combo1());
    field->setFocus();
    QInputMethodEvent commit;
    commit.setCommitString(search);
    QApplication::sendEvent(field, &commit);
    Press(Qt::Key_F7);  // "対象抽出"
    const long extractedKilobytes = PeakKilobytes();
    Press(Qt::Key_Left, Qt::AltModifier);  // "前"
    const long previousKilobytes = PeakKilobytes();

    const auto ratio = [&](long kilobytes) { return kilobytes * 1024.0 / double(size); };
    std::printf(
        "file %lld bytes; peak memory: empty window %ld KB, opened %ld KB (%.2f x), "
        "sorted %ld KB (%.2f x), extracted %ld KB (%.2f x), previous %ld KB (%.2f x the file)\n",
        static_cast<long long>(size), emptyKilobytes, openedKilobytes, ratio(openedKilobytes),
        sortedKilobytes, ratio(sortedKilobytes), extractedKilobytes, ratio(extractedKilobytes),
        previousKilobytes, ratio(previousKilobytes));
    return 0;
}
