// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>

#include "io/dialog_seam.h"
#include "io/mod_open_save_file.h"
#include "tests/io/qstring_printer.h"

namespace tavisk {
namespace {

using mod_OpenSaveFile::BuildFilterList;
using mod_OpenSaveFile::ShowOpenDialog;
using mod_OpenSaveFile::ShowSaveDialog;

// Drives the open and save dialogs as a user would and checks what they show and return.
// ShowOpenDialog and ShowSaveDialog block until their dialog closes, so a test first queues an
// action with WhenFileDialogShows; the action runs inside the dialog's event loop, stores what it
// sees in the test's locals, and closes the dialog. Those locals are checked once the call has
// returned. WaitForModal polls for the active modal widget of the wanted type and gives null when
// none comes up in time. The last test puts functions in place of the dialogs instead.
template <typename Widget>
Widget* WaitForModal() {
    Widget* widget = nullptr;
    const bool shown = QTest::qWaitFor([&] {
        // The cast gives null while a modal widget of another type is on top, so the wait goes on
        // until the wanted type is the active one.
        widget = qobject_cast<Widget*>(QApplication::activeModalWidget());
        return widget != nullptr;
    });
    return shown ? widget : nullptr;
}

// Runs `act` on the file dialog from inside its own event loop, once it is up.
void WhenFileDialogShows(std::function<void(QFileDialog*)> act) {
    // The timer only queues the lambda, which runs once an event loop does, here the dialog's. It
    // holds its own copy of `act`, since this function has returned by then.
    QTimer::singleShot(0, [act] {
        QFileDialog* dialog = WaitForModal<QFileDialog>();
        ASSERT_NE(dialog, nullptr);
        act(dialog);
    });
}

// Answers the message box that the next action opens.
void WhenMessageBoxShows(QMessageBox::StandardButton answer, QString* text = nullptr) {
    // Must be called before the step that opens the box, because that step does not return until
    // the box is answered. The lambda copies the pointer and not the string, so the caller's
    // string has to outlive the box.
    QTimer::singleShot(0, [=] {
        QMessageBox* box = WaitForModal<QMessageBox>();
        ASSERT_NE(box, nullptr);
        // Read before the click, which closes the box and lets the code that opened it go on.
        if (text) *text = box->text();
        box->button(answer)->click();
    });
}

// The object names looked up here and below belong to the widgets of Qt's own file dialog; a
// native platform dialog has no such children, and findChild would give null.
QStringList FilterLabels(QFileDialog* dialog) {
    const auto* combo = dialog->findChild<QComboBox*>("fileTypeCombo");
    QStringList labels;
    for (int i = 0; i < combo->count(); ++i) labels << combo->itemText(i);
    return labels;
}

// The dialog's model fills in the background, so the rows are collected anew at each poll until
// `expected` names are there. The result of the wait is dropped: after a timeout the caller's
// comparison shows which names are missing.
QStringList ListedNames(QFileDialog* dialog, qsizetype expected) {
    const auto* view = dialog->findChild<QListView*>("listView");
    QStringList names;
    static_cast<void>(QTest::qWaitFor([&] {
        names.clear();
        const QModelIndex root = view->rootIndex();
        for (int row = 0; row < view->model()->rowCount(root); ++row) {
            names << view->model()->index(row, 0, root).data().toString();
        }
        return names.size() >= expected;
    }));
    // Sorting goes by character code, so capitals come first: README before a.txt.
    names.sort();
    return names;
}

// Return may open a message box, and the key click then comes back only after that box is closed.
// A test that expects a box therefore queues WhenMessageBoxShows before calling this, and can look
// at the dialog's state right after it.
void TypeFileNameAndAccept(QFileDialog* dialog, const QString& name) {
    auto* edit = dialog->findChild<QLineEdit*>("fileNameEdit");
    // The dialog drops a file picked in its list only when the user types with the focus in the
    // name field, as a user does.
    QApplication::setActiveWindow(dialog);
    edit->setFocus();
    // An expectation and not an assertion, so that the keys are still sent after a failure and the
    // dialog has a chance to close.
    EXPECT_TRUE(QTest::qWaitFor([edit] { return edit->hasFocus(); }));
    // A save dialog may come with a name filled in, to which the typed one would otherwise be
    // added.
    edit->clear();
    QTest::keyClicks(edit, name);
    // A user closes the name completion's list before the Return reaches the dialog.
    if (QWidget* completions = QApplication::activePopupWidget()) {
        QTest::keyClick(completions, Qt::Key_Escape);
    }
    QTest::keyClick(edit, Qt::Key_Return);
}

// Gives each test a folder of its own with two empty files. README has no dot, which shows whether
// the pattern "*.*" is taken to mean every file.
class FileDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : {"README", "a.txt"}) {
            QFile file(dir_.filePath(name));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
    }
    QString PathOf(const QString& name) const {
        return QDir::toNativeSeparators(dir_.filePath(name));
    }
    QString Folder() const { return dir_.path(); }

private:
    QTemporaryDir dir_;
};

// Each filter is a label and a pattern, each followed by a NUL, and one more NUL ends the list:
// two filters make four texts and five NULs. The NULs are added as QChar(0) because a plain C
// string ends at its first NUL.
TEST(FilterList, IsTheFourTextsEachEndedByANulAndOneMoreNul) {
    EXPECT_EQ(BuildFilterList(), QStringLiteral("ﾌｧｲﾙ (*.*)") + QChar(0) + "*.*" + QChar(0) +
                                     QStringLiteral("すべてのﾌｧｲﾙ (*.*)") + QChar(0) + "*.*" +
                                     QChar(0) + QChar(0));
}

TEST_F(FileDialogTest, OpenDialogShowsTitleAndFiltersAndEveryFile) {
    QString title;
    QStringList labels, names;
    WhenFileDialogShows([&](QFileDialog* dialog) {
        title = dialog->windowTitle();
        labels = FilterLabels(dialog);
        // The list has to be read before the name is typed, since accepting it closes the dialog.
        names = ListedNames(dialog, 2);
        TypeFileNameAndAccept(dialog, "README");
    });
    EXPECT_EQ(ShowOpenDialog(nullptr, BuildFilterList(), Folder()), PathOf("README"));
    EXPECT_EQ(title, "ファイルを開く");
    EXPECT_EQ(labels, (QStringList{"ﾌｧｲﾙ (*.*)", "すべてのﾌｧｲﾙ (*.*)"}));
    EXPECT_EQ(names, (QStringList{"README", "a.txt"})) << "a name without a dot is listed";
}

// Return on a missing name brings up a message box, and the dialog must still be there once it is
// answered. Escape then ends the dialog, which is why the call gives the empty text.
TEST_F(FileDialogTest, OpenDialogAcceptsOnlyExistingFiles) {
    bool stillOpen = false;
    WhenFileDialogShows([&](QFileDialog* dialog) {
        WhenMessageBoxShows(QMessageBox::Ok);
        TypeFileNameAndAccept(dialog, "missing.txt");
        stillOpen = dialog->isVisible();
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    EXPECT_EQ(ShowOpenDialog(nullptr, BuildFilterList(), Folder()), "");
    EXPECT_TRUE(stillOpen);
}

// Each queued action serves one dialog, so the second dialog needs its own.
TEST_F(FileDialogTest, CancelGivesTheEmptyText) {
    WhenFileDialogShows([](QFileDialog* dialog) { QTest::keyClick(dialog, Qt::Key_Escape); });
    EXPECT_EQ(ShowOpenDialog(nullptr, BuildFilterList(), Folder()), "");
    WhenFileDialogShows([](QFileDialog* dialog) { QTest::keyClick(dialog, Qt::Key_Escape); });
    EXPECT_EQ(ShowSaveDialog(nullptr, BuildFilterList(), "", ""), "");
}

// The same full path is passed as folder and as file name; the dialog must split it into the
// folder it opens in and the bare name a.txt in the field. Both are read before typing replaces
// the name.
TEST_F(FileDialogTest, SaveDialogIsPreFilledFromTheInitialFileName) {
    QString title, fileName, folder;
    QStringList labels;
    WhenFileDialogShows([&](QFileDialog* dialog) {
        title = dialog->windowTitle();
        labels = FilterLabels(dialog);
        fileName = dialog->findChild<QLineEdit*>("fileNameEdit")->text();
        folder = dialog->directory().path();
        TypeFileNameAndAccept(dialog, "new.txt");
    });
    const QString current = PathOf("a.txt");
    EXPECT_EQ(ShowSaveDialog(nullptr, BuildFilterList(), current, current), PathOf("new.txt"));
    EXPECT_EQ(title, "ファイルを保存する");
    EXPECT_EQ(labels, (QStringList{"ﾌｧｲﾙ (*.*)", "すべてのﾌｧｲﾙ (*.*)"}));
    EXPECT_EQ(fileName, "a.txt");
    EXPECT_EQ(folder, Folder());
}

TEST_F(FileDialogTest, SaveDialogWithoutInitialFileNameStartsEmpty) {
    // Starts as a text that the dialog would not give, so the final check also fails if the action
    // never ran.
    QString fileName = "unset";
    WhenFileDialogShows([&](QFileDialog* dialog) {
        fileName = dialog->findChild<QLineEdit*>("fileNameEdit")->text();
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    EXPECT_EQ(ShowSaveDialog(nullptr, BuildFilterList(), "", ""), "");
    EXPECT_EQ(fileName, "");
}

// The same name is accepted twice. No must leave the dialog open with the name still in its field,
// so a second Return alone asks again, and Yes then gives the path.
TEST_F(FileDialogTest, SaveDialogAsksBeforeReplacingAFile) {
    QString question;
    bool stillOpenAfterNo = false;
    WhenFileDialogShows([&](QFileDialog* dialog) {
        WhenMessageBoxShows(QMessageBox::No, &question);
        TypeFileNameAndAccept(dialog, "a.txt");
        stillOpenAfterNo = dialog->isVisible();
        WhenMessageBoxShows(QMessageBox::Yes);
        QTest::keyClick(dialog->findChild<QLineEdit*>("fileNameEdit"), Qt::Key_Return);
    });
    EXPECT_EQ(ShowSaveDialog(nullptr, BuildFilterList(), Folder(), ""), PathOf("a.txt"));
    EXPECT_TRUE(stillOpenAfterNo);
    EXPECT_TRUE(question.contains("a.txt")) << question.toStdString();
}

// The typed name is relative to the dialog's folder, so the message has to name the full path of
// the folder that is missing.
TEST_F(FileDialogTest, SaveDialogRefusesAFolderThatDoesNotExist) {
    QString message;
    bool stillOpen = false;
    WhenFileDialogShows([&](QFileDialog* dialog) {
        WhenMessageBoxShows(QMessageBox::Ok, &message);
        TypeFileNameAndAccept(dialog, "missing/new.txt");
        stillOpen = dialog->isVisible();
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    EXPECT_EQ(ShowSaveDialog(nullptr, BuildFilterList(), Folder(), ""), "");
    EXPECT_TRUE(stillOpen);
    EXPECT_TRUE(message.contains(PathOf("missing"))) << message.toStdString();
}

TEST_F(FileDialogTest, ChangingTheFilterKeepsTheNameAndEveryFile) {
    QString fileName;
    QStringList names;
    WhenFileDialogShows([&](QFileDialog* dialog) {
        auto* combo = dialog->findChild<QComboBox*>("fileTypeCombo");
        // Down moves the closed combo box to its next entry, the second filter, without opening
        // its list. That filter's pattern is "*.*" as well, so README must stay listed.
        QTest::keyClick(combo, Qt::Key_Down);
        fileName = dialog->findChild<QLineEdit*>("fileNameEdit")->text();
        names = ListedNames(dialog, 2);
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    const QString current = PathOf("a.txt");
    ShowSaveDialog(nullptr, BuildFilterList(), current, current);
    EXPECT_EQ(fileName, "a.txt");
    EXPECT_EQ(names, (QStringList{"README", "a.txt"}));
}

// Inside the block both calls must go to the functions given here, with folder and name passed on
// unchanged. After it both functions must be empty again, so that later tests get the real
// dialogs.
TEST(DialogSeam, ReplacesTheDialogsWhileItLives) {
    QStringList calls;
    {
        // Declared before `replaced`, so it is destroyed after it and outlives the replacement.
        DialogAnswers answers;
        answers.openFile = [&](QWidget*, const QString&, const QString& folder) {
            calls << "open " + folder;
            return QStringLiteral("/chosen");
        };
        answers.saveFile = [&](QWidget*, const QString&, const QString& folder,
                               const QString& name) {
            calls << "save " + folder + " " + name;
            return QString();
        };
        ReplacedDialogs replaced(answers);
        EXPECT_EQ(ShowOpenDialog(nullptr, BuildFilterList(), "/f"), "/chosen");
        EXPECT_EQ(ShowSaveDialog(nullptr, BuildFilterList(), "/folder", "/name"), "");
    }
    EXPECT_EQ(calls, (QStringList{"open /f", "save /folder /name"}));
    EXPECT_FALSE(ReplacedDialogAnswers().openFile);
    EXPECT_FALSE(ReplacedDialogAnswers().saveFile);
}

}  // namespace
}  // namespace tavisk
