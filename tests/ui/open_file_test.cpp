// SPDX-License-Identifier: MIT
// A file reaching the window from outside: named on the command line, or dropped on it.
#include <dirent.h>

#include <QDir>
#include <QDropEvent>
#include <QMimeData>
#include <QTemporaryDir>
#include <QUrl>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "io/dialog_seam.h"
#include "io/document_file.h"
#include "io/document_text.h"
#include "io/native_path.h"
#include "tests/ui/frm_main_fixture.h"

namespace tavisk {
namespace {

// Drives the main window with files that arrive from outside, through OpenFileArgument or a
// simulated drag and drop, and reads the outcome back through Probe() and the button states. The
// fixture swaps the dialogs for recorders after the base set-up, so a test can check which
// messages came and that the open dialog stayed out of it. Put makes the files on disk, Files
// wraps their paths as a file manager would, and Drop sends the enter, move and drop events in
// that order.
class OpenFileTest : public FrmMainTest {
protected:
    void SetUp() override {
        FrmMainTest::SetUp();
        DialogAnswers answers;
        // Counts the request and hands back an empty path, so tests can assert that neither route
        // goes through the open dialog.
        answers.openFile = [this](QWidget*, const QString&, const QString&) {
            ++openDialogs;
            return QString();
        };
        // Messages pile up here until a test clears them, so a size of 1 means exactly one failure
        // since then.
        answers.failure = [this](QWidget*, const QString& text) { failures << text; };
        replaced_ = std::make_unique<ReplacedDialogs>(answers);
    }
    void TearDown() override {
        // Undone in the reverse order of SetUp: the answers hold this fixture by pointer, and the
        // base tear-down runs with the replacement already gone.
        replaced_.reset();
        FrmMainTest::TearDown();
    }

    // Writes the bytes unchanged and returns the path with native separators, the form the tests
    // compare with CurrentFileName(). A failed write is reported but does not stop the test.
    // Putting the same name again replaces the content.
    QString Put(const QString& name, const std::string& bytes) {
        const QString path = QDir::toNativeSeparators(dir_.filePath(name));
        EXPECT_EQ(WriteFileAtomically(path, bytes).failure, std::nullopt);
        return path;
    }

    // Keeps the order of the paths, on which the test with several files relies. The caller owns
    // the result; in a call such as Drop(..., *Files({path})) it lives until the whole expression
    // ends.
    static std::unique_ptr<QMimeData> Files(const QStringList& paths) {
        auto data = std::make_unique<QMimeData>();
        QList<QUrl> urls;
        for (const QString& path : paths) urls << QUrl::fromLocalFile(path);
        data->setUrls(urls);
        return data;
    }

    // Drags the data over a point of a control and drops it there, delivered as the window
    // system delivers a drop: to the widget under the pointer, or the nearest one above it that
    // takes drops. Says whether the drop was taken.
    bool Drop(QWidget& control, QPoint at, const QMimeData& data) {
        // The target is looked up from the window, as a real pointer would find it, so the control
        // given only supplies the position. Where no child lies at the point, the window itself is
        // the target.
        const QPoint inWindow = control.mapTo(window.get(), at);
        QWidget* target = window->childAt(inWindow);
        if (!target) target = window.get();
        while (target && !target->acceptDrops()) target = target->parentWidget();
        if (!target) return false;
        // After climbing to a parent the target may not be the given control, so the position is
        // converted again into the target's own coordinates.
        const QPointF there = target->mapFrom(window.get(), inWindow);
        QDragEnterEvent enter(there.toPoint(), Qt::CopyAction | Qt::MoveAction, &data,
                              Qt::LeftButton, Qt::NoModifier);
        // The enter has to come first: Qt passes the later move and drop on to the widget that
        // accepted it. A refused enter ends the drag here, without a drop.
        QApplication::sendEvent(target, &enter);
        if (!enter.isAccepted()) return false;
        QDragMoveEvent move(there.toPoint(), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton,
                            Qt::NoModifier);
        QApplication::sendEvent(target, &move);
        QDropEvent drop(there, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton,
                        Qt::NoModifier);
        QApplication::sendEvent(target, &drop);
        // Only the drop's own answer counts; whether the move was accepted is not checked.
        return drop.isAccepted();
    }

    int openDialogs = 0;
    QStringList failures;

    // The folder and its files go when the fixture is destroyed, and each test has a fixture of
    // its own, so no file carries over to the next test.
    QTemporaryDir dir_;

private:
    std::unique_ptr<ReplacedDialogs> replaced_;
};

TEST_F(OpenFileTest, AFileArgumentOpensWithoutHistory) {
    const QString path = Put("notes.txt", "b\r\n\x82\xa0\r\n");
    window->OpenFileArgument(path);
    EXPECT_EQ(Probe().Text1()->Text(), FromAnsi("b\r\n\x82\xa0\r\n"));
    EXPECT_EQ(Probe().CurrentFileName(), path);
    EXPECT_TRUE(Enabled(SaveButton));
    EXPECT_FALSE(Enabled(PreviousButton)) << "there is no earlier text to go back to";
    EXPECT_FALSE(Enabled(NextButton));
    EXPECT_EQ(openDialogs, 0);
    EXPECT_EQ(failures, QStringList());
}

TEST_F(OpenFileTest, ARelativeFileArgumentBecomesAFullPath) {
    const QString path = Put("relative.txt", "x");
    // The current folder belongs to the whole process, so it is put back before the checks. By
    // then a name kept as relative would no longer lead to the file.
    const QString before = QDir::currentPath();
    QDir::setCurrent(QFileInfo(path).absolutePath());
    window->OpenFileArgument(QStringLiteral("relative.txt"));
    QDir::setCurrent(before);
    EXPECT_EQ(Probe().CurrentFileName(), QFileInfo(path).absoluteFilePath());
    EXPECT_EQ(Probe().Text1()->Text(), "x");
}

TEST_F(OpenFileTest, AnUnreadableFileArgumentLeavesTheWindowEmpty) {
    const QString missing = QDir::toNativeSeparators(QDir::temp().filePath("tavisk-no-such.txt"));
    window->OpenFileArgument(missing);
    // Asserted rather than expected, because front() on an empty list is undefined.
    ASSERT_EQ(failures.size(), 1);
    EXPECT_TRUE(failures.front().startsWith("ファイルを開けませんでした。\n" + missing + "\n"))
        << failures.front().toStdString();
    EXPECT_EQ(Probe().Text1()->Text(), "");
    EXPECT_EQ(Probe().CurrentFileName(), "");
    EXPECT_FALSE(Enabled(SaveButton));
    EXPECT_FALSE(Enabled(PreviousButton));
}

// A name's control bytes would be invisible in the message, or worse: the path is shown quoted
// as the shell takes it, and a name without them as it stands.
TEST_F(OpenFileTest, AMessageQuotesANameWithControlBytes) {
    const QString folder = QDir::toNativeSeparators(QDir::temp().path());
    // The quoted form closes the quote, writes the control byte in octal inside $'...', and opens
    // the quote again: 0x1B is 27, or 033, and a line break is 10, or 012. A space alone brings no
    // quotes.
    struct {
        const char* name;
        QString file;
        QString shown;
    } cases[] = {
        {"an escape sequence", "tavisk-no\x1B[31mRED.txt",
         "'" + folder + "/tavisk-no'$'\\033''[31mRED.txt'"},
        {"a line break", "tavisk-two\nlines.txt", "'" + folder + "/tavisk-two'$'\\012''lines.txt'"},
        {"a plain name as it stands", "tavisk-no such.txt", folder + "/tavisk-no such.txt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        failures.clear();
        window->OpenFileArgument(folder + "/" + c.file);
        ASSERT_EQ(failures.size(), 1);
        EXPECT_EQ(failures.front(),
                  "ファイルを開けませんでした。\n" + c.shown + "\n\nNo such file or directory");
    }
}

// A file name is bytes: one in code page 932 (82 A0 is あ), which is not valid UTF-8, opens
// from the command line and from a drop, and is saved over under exactly its own name.
TEST_F(OpenFileTest, ANameThatIsNotUtf8OpensAndSavesUnderItsOwnBytes) {
    const QString folder = QDir::toNativeSeparators(dir_.path());
    // 0x82 cannot begin a character in UTF-8, so this name has no ordinary decoding. It is kept as
    // raw bytes and the file is made with a standard stream, without the path conversions being
    // tested.
    const std::string name = NativePathOf(folder).toStdString() + "/\x82\xa0.txt";
    {
        std::ofstream file(name, std::ios::binary);
        file << "b\r\n";
    }
    const QString path = PathFromNative(name);
    // The two conversions must undo each other byte for byte, or every later step would reach for
    // a different file.
    EXPECT_EQ(NativePathOf(path).toStdString(), name);
    window->OpenFileArgument(path);
    EXPECT_EQ(failures, QStringList());
    EXPECT_EQ(Probe().Text1()->Text(), "b\r\n");
    Type(QStringLiteral("a"));
    Click(SaveButton);
    EXPECT_EQ(failures, QStringList());
    EXPECT_EQ(ReadWholeFile(path).bytes, "b\r\na");
    // Read a second time by the raw name: the check above goes through the program's own
    // conversion and would not notice a file saved under another name.
    std::ifstream written(name, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(written), {}), "b\r\na");
    // Qt lists no name that is not valid UTF-8: the folder is read by the system's calls.
    std::vector<std::string> names;
    if (DIR* listing = opendir(NativePathOf(folder).constData())) {
        while (const dirent* entry = readdir(listing)) {
            // Passes over "." and "..", and with them any other name that begins with a dot.
            if (entry->d_name[0] != '.') names.emplace_back(entry->d_name);
        }
        closedir(listing);
    }
    // Has to run before other.txt is put into the same folder, since exactly one name is expected.
    EXPECT_EQ(names, std::vector<std::string>{"\x82\xa0.txt"}) << "no file of another name";
    EXPECT_EQ(failures, QStringList());

    // Named relative to the current folder, as a shell gives it.
    window->OpenFileArgument(Put("other.txt", "z"));
    const QString before = QDir::currentPath();
    QDir::setCurrent(folder);
    window->OpenFileArgument(PathFromNative("\x82\xa0.txt"));
    QDir::setCurrent(before);
    // The window held "z" from other.txt just before, so this text shows that the relative name
    // really opened the file.
    EXPECT_EQ(Probe().Text1()->Text(), "b\r\na");
    EXPECT_EQ(NativePathOf(Probe().CurrentFileName()).toStdString(), name);

    // A file manager's address carries the bytes percent-encoded.
    auto data = std::make_unique<QMimeData>();
    // The slashes are exempt from encoding and stay separators, while the bytes 82 A0 become
    // %82%A0.
    data->setUrls(
        {QUrl::fromEncoded("file://" + QByteArray::fromStdString(name).toPercentEncoding("/"))});
    window->OpenFileArgument(Put("other.txt", "z"));
    EXPECT_TRUE(Drop(*Probe().Text1()->Widget(), QPoint(20, 20), *data));
    EXPECT_EQ(Probe().Text1()->Text(), "b\r\na");
    EXPECT_EQ(NativePathOf(Probe().CurrentFileName()).toStdString(), name);
}

TEST_F(OpenFileTest, AFileDroppedAnywhereOpensAsTheOpenCommandDoes) {
    struct Case {
        const char* name;
        QWidget* control;
    };
    const Case cases[] = {
        {"the text box", Probe().Text1()->Widget()},
        {"the search box", Probe().Combo1()->Widget()},
        {"the mode box", Probe().Combo2()->Widget()},
        {"a label", Probe().Label1()},
        {"the ruler", Probe().Picture1()},
        {"a toolbar button", Probe().PicButton()[SortAscendingButton]},
        {"a disabled button", Probe().PicButton()[NextButton]},
        {"the free surface", window.get()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Resets the text in each round, so that a drop which did nothing would leave "before" and
        // fail.
        Probe().Text1()->SetText(QStringLiteral("before"));
        const QString path = Put("dropped.txt", "dropped\r\n");
        // Drop finds its target by position, so the window's case needs a point with no control on
        // it; one lying there would become the target instead.
        const QPoint at = c.control == window.get() ? QPoint(300, 10) : QPoint(5, 5);
        EXPECT_TRUE(Drop(*c.control, at, *Files({path})));
        EXPECT_EQ(Probe().Text1()->Text(), "dropped\r\n");
        EXPECT_EQ(Probe().CurrentFileName(), path);
        EXPECT_TRUE(Enabled(SaveButton));
        EXPECT_TRUE(Enabled(PreviousButton)) << "the snapshot comes first";
        EXPECT_EQ(Probe().HistoryText()[0], "before");
        EXPECT_EQ(Probe().Combo1()->Text(), "") << "no address typed into the search box";
    }
    EXPECT_EQ(openDialogs, 0);
}

TEST_F(OpenFileTest, OfSeveralDroppedFilesTheFirstOpens) {
    const QString first = Put("first.txt", "first");
    const QString second = Put("second.txt", "second");
    EXPECT_TRUE(Drop(*Probe().Text1()->Widget(), QPoint(20, 20), *Files({first, second})));
    EXPECT_EQ(Probe().Text1()->Text(), "first");
    EXPECT_EQ(Probe().CurrentFileName(), first);
}

TEST_F(OpenFileTest, AnUnreadableDroppedFileKeepsTheText) {
    Type("kept");
    const QString missing = QDir::toNativeSeparators(QDir::temp().filePath("tavisk-no-such.txt"));
    // The drop is still taken although the file cannot be read: acceptance and the result of
    // opening are separate, and the failure arrives as a message.
    EXPECT_TRUE(Drop(*Probe().Text1()->Widget(), QPoint(20, 20), *Files({missing})));
    EXPECT_EQ(failures.size(), 1);
    EXPECT_EQ(Probe().Text1()->Text(), "kept");
    EXPECT_FALSE(Enabled(SaveButton));
}

TEST_F(OpenFileTest, DraggedTextIsStillInsertedAsText) {
    QMimeData text;
    text.setText(QStringLiteral("dragged"));
    EXPECT_TRUE(Drop(*Probe().Text1()->Widget(), QPoint(20, 20), text));
    // The box starts empty, so the result does not depend on where in it the text was dropped.
    EXPECT_EQ(Probe().Text1()->Text(), "dragged");
    EXPECT_EQ(Probe().CurrentFileName(), "");
    EXPECT_FALSE(Enabled(PreviousButton)) << "no command ran";
}

}  // namespace
}  // namespace tavisk
