// SPDX-License-Identifier: MIT
// The document commands "開く", "保存" and "上書き保存" on the real window, with the dialogs
// answered here.
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <csignal>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "io/dialog_seam.h"
#include "io/document_file.h"
#include "io/document_text.h"
#include "io/mod_open_save_file.h"
#include "tests/common/private_tmpfs.h"
#include "tests/io/non_regular_files.h"
#include "tests/shared/document_form_table.h"
#include "tests/ui/frm_main_fixture.h"

namespace tavisk {
namespace {

class DocumentCommandsTest : public FrmMainTest {
protected:
    void SetUp() override {
        FrmMainTest::SetUp();
        DialogAnswers answers;
        answers.openFile = [this](QWidget* owner, const QString& filter, const QString& folder) {
            EXPECT_EQ(owner, window.get());
            EXPECT_EQ(filter, mod_OpenSaveFile::BuildFilterList());
            EXPECT_EQ(folder, "");
            ++openDialogs;
            return openAnswer;
        };
        answers.saveFile = [this](QWidget* owner, const QString& filter, const QString& folder,
                                  const QString& name) {
            EXPECT_EQ(owner, window.get());
            EXPECT_EQ(filter, mod_OpenSaveFile::BuildFilterList());
            saveDialogs << folder + " | " + name;
            return saveAnswer;
        };
        answers.failure = [this](QWidget*, const QString& text) { failures << text; };
        answers.notice = [this](QWidget*, const QString& text) { notices << text; };
        answers.lossySave = [this](QWidget*, const QString& question, bool utf8Offered) {
            questions << question;
            utf8Offers.push_back(utf8Offered);
            return lossyAnswer;
        };
        replaced_ = std::make_unique<ReplacedDialogs>(answers);
    }
    void TearDown() override {
        replaced_.reset();
        FrmMainTest::TearDown();
    }

    QString PathOf(const QString& name) const {
        return QDir::toNativeSeparators(dir_.filePath(name));
    }
    // A failed ASSERT leaves just this function, not the test that called it. It also needs a void
    // function, which is why nothing is returned.
    static void Put(const QString& path, const std::string& bytes) {
        ASSERT_EQ(WriteFileAtomically(path, bytes).failure, std::nullopt);
    }
    static std::string Bytes(const QString& path) { return ReadWholeFile(path).bytes; }

    // The answer is set before the click, because the dialog is asked while the click is handled.
    void Open(const QString& path) {
        openAnswer = path;
        Click(OpenButton);
    }
    void SaveAs(const QString& path) {
        saveAnswer = path;
        Click(SaveAsButton);
    }

    QString openAnswer, saveAnswer;
    LossySaveChoice lossyAnswer = LossySaveChoice::SaveAsItIs;
    std::vector<bool> utf8Offers;
    int openDialogs = 0;
    QStringList saveDialogs, failures, questions, notices;

    QTemporaryDir dir_;

private:
    std::unique_ptr<ReplacedDialogs> replaced_;
};

TEST_F(DocumentCommandsTest, OpenThenSaveGivesTheFileBackByteForByte) {
    struct {
        const char* name;
        // A std::string with a given length, as the NUL case has 3 bytes and a plain literal would
        // end after the "a".
        std::string bytes;
    } cases[] = {
        {"CR LF", "b\r\na\r\n"},
        {"LF line ends", "b\na\n"},
        {"LF alone in a CR LF file stays a character of its line", "b\na\r\n"},
        {"no final break", "b\r\na"},
        {"lone CR", "b\ra"},
        {"empty file", ""},
        {"NUL bytes", std::string("a\0b", 3)},
        {"invalid bytes", "\x80\xa0\xfd\xfe\xff a\x82"},
        {"NEC special and IBM extension characters", "\x87\x40\x87\x54\xfa\x40\xfc\x4b"},
        {"half-width kana", "\xb1\xb2\xb3\xdf\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString original = PathOf("original.txt");
        const QString copy = PathOf("copy.txt");
        Put(original, c.bytes);
        Open(original);
        EXPECT_EQ(Probe().Text1()->Text(), FromAnsi(c.bytes));
        EXPECT_EQ(Probe().CurrentFileName(), original);
        EXPECT_TRUE(Enabled(SaveButton));
        // Nothing was edited, so this save must write the same bytes again. The one under another
        // name then shows that the result does not depend on the old file being there.
        Click(SaveButton);
        EXPECT_EQ(Bytes(original), c.bytes) << "saved over itself";
        SaveAs(copy);
        EXPECT_EQ(Bytes(copy), c.bytes) << "saved under another name";
        EXPECT_EQ(Probe().CurrentFileName(), copy);
        // Without this, a later case whose save wrote nothing could find an old copy in its place.
        QFile::remove(copy);
    }
    EXPECT_EQ(failures, QStringList());
    EXPECT_EQ(questions, QStringList()) << "nothing to ask when every character is kept";
}

TEST_F(DocumentCommandsTest, CancelledOpenChangesNothingButTakesTheSnapshot) {
    Type("typed");
    Open("");
    EXPECT_EQ(openDialogs, 1);
    EXPECT_EQ(Probe().Text1()->Text(), "typed");
    EXPECT_EQ(Probe().CurrentFileName(), "");
    EXPECT_FALSE(Enabled(SaveButton));
    // The text is put aside for 前 before the dialog is answered, so the button is enabled although
    // the open was cancelled.
    EXPECT_TRUE(Enabled(PreviousButton));
    EXPECT_FALSE(Enabled(NextButton));

    const QString file = PathOf("file.txt");
    Put(file, "from the file");
    Open(file);
    Open("");
    EXPECT_EQ(Probe().Text1()->Text(), "from the file");
    EXPECT_EQ(Probe().CurrentFileName(), file);
    EXPECT_TRUE(Enabled(SaveButton)) << "a document was opened before";
}

TEST_F(DocumentCommandsTest, UnreadableFileIsReportedAndChangesNothing) {
    ASSERT_TRUE(QDir().mkpath(PathOf("folder")));
    struct {
        const char* name;
        QString path;
    } cases[] = {
        {"missing file", PathOf("missing.txt")},
        {"a folder", PathOf("folder")},
    };
    Type("keep");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        failures.clear();
        Open(c.path);
        ASSERT_EQ(failures.size(), 1);
        EXPECT_TRUE(failures[0].contains(c.path)) << failures[0].toStdString();
        // Reading the same path directly gives the reason to expect, so the test holds no system
        // text of its own. value() throws if that read succeeds, which fails the case.
        EXPECT_TRUE(failures[0].contains(ReadWholeFile(c.path).failure.value()))
            << "the system's reason";
        EXPECT_EQ(Probe().Text1()->Text(), "keep");
        EXPECT_EQ(Probe().CurrentFileName(), "");
        EXPECT_FALSE(Enabled(SaveButton));
    }

    // With a document open, "上書き保存" still writes to it, not to the unreadable path.
    const QString opened = PathOf("opened.txt");
    Put(opened, "opened");
    Open(opened);
    // This open fails after one that worked, and must leave the name and the text of the earlier
    // file alone for the save below.
    Open(PathOf("missing.txt"));
    EXPECT_EQ(Probe().CurrentFileName(), opened);
    Type(" and changed");
    Click(SaveButton);
    EXPECT_EQ(Bytes(opened), "opened and changed");
    EXPECT_FALSE(QFile::exists(PathOf("missing.txt")));
}

// A device may be endless, a FIFO waits for a writer, and a file may be larger than the text
// box can hold: none of them is read, and none changes the document or the current file.
TEST_F(DocumentCommandsTest, OpeningWhatCannotBeADocumentIsReportedAndChangesNothing) {
    const QString fifo = PathOf("fifo");
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0644), 0);
    ASSERT_TRUE(QFile::link("/dev/zero", PathOf("link-to-zero")));
    const QString huge = PathOf("huge.txt");
    {
        // The inner scope closes the file before it is opened as a document.
        QFile file(huge);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // One byte over the limit, the smallest size that is refused.
        ASSERT_TRUE(file.resize(MaxFileSize + 1));  // sparse: no disk space taken
    }
    struct {
        const char* name;
        QString path;
        QString reason;
    } cases[] = {
        {"the zero device", "/dev/zero", "not a regular file"},
        {"a link to the zero device", PathOf("link-to-zero"), "not a regular file"},
        {"a FIFO without a writer", fifo, "not a regular file"},
        {"larger than the text box can hold", huge,
         "larger than the 2,147,483,647 bytes that can be opened"},
    };
    const QString opened = PathOf("opened.txt");
    Put(opened, "opened");
    Open(opened);
    // The typed words are in no file, so the checks in the loop also show that the document was
    // not read again from disk.
    Type(" and typed");
    // Set up before the first open, as an open that waited for a writer would otherwise hang the
    // whole test. Released() tells at the end whether that happened.
    const FifoRelease release(fifo.toStdString());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        failures.clear();
        {
            // Reading the endless device or the huge file would run into this cap of 256 MiB and
            // give another reason than the one expected. The scope lifts the cap before the
            // checks.
            const AddressSpaceCap cap(256 << 20);
            Open(c.path);
        }
        ASSERT_EQ(failures.size(), 1);
        EXPECT_TRUE(failures[0].contains(c.path)) << failures[0].toStdString();
        EXPECT_TRUE(failures[0].endsWith("\n\n" + c.reason)) << failures[0].toStdString();
        EXPECT_EQ(Probe().Text1()->Text(), "opened and typed");
        EXPECT_EQ(Probe().CurrentFileName(), opened);
    }
    EXPECT_FALSE(release.Released()) << "the open waited for a writer of the FIFO";
}

// Memory that runs out while a file is read or a command works ends that command, and the
// document stays as it was.
TEST_F(DocumentCommandsTest, MemoryRunningOutDuringOpenKeepsTheDocument) {
    const QString opened = PathOf("opened.txt");
    Put(opened, "b\r\na\r\n");
    Open(opened);
    const QString large = PathOf("large.txt");
    Put(large, std::string(32 << 20, 'a'));  // as text, twice that
    {
        // The 32 MiB of bytes are below the 48 MiB of the cap, but the same text in UTF-16 takes
        // 64 MiB. So memory can still run out after the bytes are read, while the text is made.
        const AddressSpaceCap cap(48 << 20);
        Open(large);
    }
    ASSERT_EQ(failures.size(), 1);
    EXPECT_TRUE(failures[0].contains(large)) << failures[0].toStdString();
    EXPECT_TRUE(failures[0].endsWith("\n\nnot enough memory")) << failures[0].toStdString();
    EXPECT_EQ(Probe().Text1()->Text(), "b\r\na\r\n");
    EXPECT_EQ(Probe().CurrentFileName(), opened);
}

TEST_F(DocumentCommandsTest, MemoryRunningOutDuringACommandKeepsTheDocument) {
    QString text;
    for (int i = 0; i < 200'000; ++i)
        text += QStringLiteral("line %1 of the text\r\n").arg(i % 977);
    Probe().Text1()->SetText(text);
    // QString holds two bytes for each UTF-16 unit.
    const std::size_t textBytes = static_cast<std::size_t>(text.size()) * 2;
    {
        // One and a half times the text: too little for two more whole copies of it.
        const AddressSpaceCap cap(textBytes * 3 / 2);
        Click(SortAscendingButton);
    }
    // A command names no file, so its message is a fixed one, unlike the message of a failed open,
    // which holds the path and a reason.
    EXPECT_EQ(failures, QStringList{"メモリが足りないため、この操作を行えませんでした。"});
    EXPECT_EQ(Probe().Text1()->Text(), text);

    failures.clear();
    Click(SortAscendingButton);  // with the memory back, the command works
    EXPECT_EQ(failures, QStringList());
    EXPECT_TRUE(Probe().Text1()->Text().startsWith("line 0 of the text\r\nline 0 of"));
}

TEST_F(DocumentCommandsTest, FileWithoutReadPermissionIsReported) {
    if (geteuid() == 0)
        GTEST_SKIP() << "root reads every file; the other unreadable files are "
                        "covered by UnreadableFileIsReportedAndChangesNothing";
    const QString file = PathOf("secret.txt");
    Put(file, "secret");
    // Leaves the owner the right to write and nobody the right to read.
    QFile::setPermissions(file, QFile::WriteOwner);
    Open(file);
    EXPECT_EQ(failures.size(), 1);
    EXPECT_EQ(Probe().CurrentFileName(), "");
}

TEST_F(DocumentCommandsTest, SaveDialogStartsFromTheCurrentFile) {
    const QString first = PathOf("first.txt");
    const QString second = PathOf("second.txt");
    SaveAs("");
    EXPECT_EQ(saveDialogs, QStringList{" | "}) << "no file name and no folder before any file";
    EXPECT_EQ(Probe().CurrentFileName(), "");

    Put(first, "first");
    Open(first);
    SaveAs("");
    // The folder argument is the full path of the current file, not just its directory.
    EXPECT_EQ(saveDialogs.last(), first + " | " + first);
    EXPECT_EQ(Bytes(first), "first") << "a cancelled save writes nothing";

    Type(" edited");
    SaveAs(second);
    EXPECT_EQ(Probe().CurrentFileName(), second);
    Type(" again");
    // Saving under the second name made that file the current one, so this writes there and the
    // first file keeps its old bytes.
    Click(SaveButton);
    EXPECT_EQ(Bytes(second), "first edited again");
    EXPECT_EQ(Bytes(first), "first");
}

TEST_F(DocumentCommandsTest, SavingUnderANewNameDoesNotEnableOverwrite) {
    Type("text");
    SaveAs(PathOf("new.txt"));
    EXPECT_EQ(Bytes(PathOf("new.txt")), "text");
    EXPECT_EQ(Probe().CurrentFileName(), PathOf("new.txt"));
    // The name is current now, but the document was typed and not opened, so the button stays
    // disabled.
    EXPECT_FALSE(Enabled(SaveButton));
}

TEST_F(DocumentCommandsTest, FailedSaveIsReportedAndLeavesFileAndCurrentFileName) {
    ASSERT_TRUE(QDir().mkpath(PathOf("sub")));
    const QString opened = PathOf("sub/opened.txt");
    Put(opened, "old");
    Open(opened);
    Type(" new");

    Put(PathOf("plain"), "a file, not a folder");
    // "plain" is a file, so no path can lead through it. This fails for root as well, which a
    // missing permission would not.
    const QString impossible = PathOf("plain/copy.txt");
    SaveAs(impossible);
    ASSERT_EQ(failures.size(), 1);
    EXPECT_TRUE(failures[0].contains(impossible)) << failures[0].toStdString();
    EXPECT_EQ(Probe().CurrentFileName(), opened);

    // The file's folder gives way to a plain file: writing over the current file fails too.
    ASSERT_TRUE(QDir().rename(PathOf("sub"), PathOf("moved")));
    Put(PathOf("sub"), "");
    Click(SaveButton);
    ASSERT_EQ(failures.size(), 2);
    EXPECT_TRUE(failures[1].contains(opened)) << failures[1].toStdString();
    EXPECT_EQ(Probe().CurrentFileName(), opened);
    // The file was moved with its folder, so its bytes can still be checked: neither failed save
    // changed them.
    EXPECT_EQ(Bytes(PathOf("moved/opened.txt")), "old");
    EXPECT_EQ(Probe().Text1()->Text(), "old new");
}

// A save that the disk cannot take says why in the system's words, as the open does; the file
// and the current file stay as they were. A full disk is a small tmpfs of the test's own, where
// the system allows one; a file size limit holds everywhere.
TEST_F(DocumentCommandsTest, ASaveTheDiskCannotTakeNamesTheReason) {
    const PrivateTmpfs disk(dir_.filePath("disk").toStdString(), "size=64k");
    struct {
        const char* name;
        QString path;
        std::optional<rlim_t> fileSizeLimit;
        QString reason;
    } cases[] = {
        {"a full disk", QString::fromStdString(disk.Folder() / "full.txt"), std::nullopt,
         "No space left on device"},
        {"past the file size limit", PathOf("limited.txt"), 4096, "File too large"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.fileSizeLimit && !disk.Made()) continue;  // told at the end
        Put(c.path, "old");
        Open(c.path);
        Probe().Text1()->SetText(QString(1 << 20, u'x'));
        failures.clear();
        rlimit saved{};
        getrlimit(RLIMIT_FSIZE, &saved);
        const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        if (c.fileSizeLimit) {
            rlimit small = saved;
            small.rlim_cur = *c.fileSizeLimit;
            setrlimit(RLIMIT_FSIZE, &small);
        }
        Click(SaveButton);
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, previousHandler);

        EXPECT_EQ(failures,
                  QStringList{"ファイルを保存できませんでした。\n" + c.path + "\n\n" + c.reason});
        EXPECT_EQ(Bytes(c.path), "old");
        EXPECT_EQ(Probe().CurrentFileName(), c.path);
    }
    if (!disk.Made()) GTEST_SKIP() << "the full disk needs a tmpfs of our own: " << disk.WhyNot();
}

// The atomic replace would put a file in place of a FIFO, and writing into one would wait for
// a reader: saving there is refused, and the FIFO stays.
TEST_F(DocumentCommandsTest, SavingOntoAFifoIsRefused) {
    const QString fifo = PathOf("fifo");
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0644), 0);
    const FifoRelease release(fifo.toStdString());
    Type("text");
    SaveAs(fifo);
    ASSERT_EQ(failures.size(), 1);
    EXPECT_TRUE(failures[0].contains(fifo)) << failures[0].toStdString();
    EXPECT_TRUE(failures[0].endsWith("\n\nnot a regular file")) << failures[0].toStdString();
    EXPECT_EQ(Probe().CurrentFileName(), "");
    EXPECT_TRUE(kNotRegularFiles[0].StandsAt(fifo.toStdString()));
    EXPECT_FALSE(release.Released());
}

TEST_F(DocumentCommandsTest, CharactersWithoutAShiftJisFormAreWrittenOnlyAfterOk) {
    const QString file = PathOf("lossy.txt");
    const QString text = QStringLiteral("a☃b😀c");
    Probe().Text1()->SetText(text);
    lossyAnswer = LossySaveChoice::Cancel;
    SaveAs(file);
    ASSERT_EQ(questions.size(), 1);
    EXPECT_TRUE(questions[0].contains("2 文字")) << questions[0].toStdString();
    EXPECT_FALSE(QFile::exists(file)) << "Cancel writes nothing";
    EXPECT_EQ(Probe().CurrentFileName(), "");

    lossyAnswer = LossySaveChoice::SaveAsItIs;
    SaveAs(file);
    EXPECT_EQ(Bytes(file), "a?b?c");
    EXPECT_EQ(Probe().CurrentFileName(), file);
    EXPECT_EQ(Probe().Text1()->Text(), text) << "the text itself is not changed";
    EXPECT_EQ(failures, QStringList());
}

// The third answer writes every character, as UTF-8 under the name chosen, and the document is
// UTF-8 from then on: saved again without a question, its columns counted in UTF-8's cells.
TEST_F(DocumentCommandsTest, ALossyDocumentSavedAsUtf8IsUtf8FromThenOn) {
    struct {
        const char* name;
        std::string before;  // the code page 932 file first opened
        QString typed;
        std::string saved;
    } cases[] = {
        {"CR LF", "\x93\x8C\x8B\x9E\r\n", QStringLiteral("☃😀"), "東京\r\n☃😀"},
        {"LF", "\x93\x8C\x8B\x9E\n", QStringLiteral("☃😀"), "東京\n☃😀"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        questions.clear();
        const QString file = PathOf("lossy.txt");
        const QString copy = PathOf("copy.txt");
        Put(file, c.before);
        Open(file);
        ASSERT_EQ(Probe().CurrentDocumentForm().encoding, TextEncoding::CodePage932);
        const LineBreak lineBreak = Probe().CurrentDocumentForm().lineBreak;
        Type(c.typed);
        lossyAnswer = LossySaveChoice::SaveAsUtf8;
        Click(SaveButton);
        ASSERT_EQ(questions.size(), 1);
        EXPECT_EQ(Bytes(file), c.saved) << "every character, in UTF-8, under the same name";
        EXPECT_EQ(Probe().CurrentFileName(), file);
        EXPECT_EQ(Probe().CurrentDocumentForm(),
                  (DocumentForm{TextEncoding::Utf8, false, lineBreak}));

        Type(QStringLiteral("€"));
        Click(SaveButton);
        EXPECT_EQ(questions.size(), 1) << "a UTF-8 document asks nothing";
        EXPECT_EQ(Bytes(file), c.saved + "€");
        SaveAs(copy);
        EXPECT_EQ(Bytes(copy), c.saved + "€") << "and is saved as UTF-8 under another name";
        QFile::remove(copy);
    }
    // Its columns are UTF-8's: ☃ and 😀, which code page 932 cannot hold, take one cell and
    // two (East Asian wide), where they took one each as code page 932's "?".
    Probe().Text1()->SetSelStart(Probe().Text1()->Text().indexOf(u'€'));
    Probe().Timer1Timer();
    EXPECT_EQ(Probe().Label3()->Caption(), "   4:2");
}

// The question names the document's encoding, and offers UTF-8 only where UTF-8 keeps every
// character and the file reads back as UTF-8: with the byte-order mark where the text holds
// bytes of no character, which make the bytes no valid UTF-8.
TEST_F(DocumentCommandsTest, TheLossyQuestionNamesTheEncodingAndOffersUtf8WhereItKeepsAll) {
    const QString escape80(QChar(0xDC80));  // the byte 0x80, which is no character
    // Three bytes of no character that an edit put side by side: in UTF-8 they read as 日.
    const QString joined = QString(QChar(0xDCE6)) + QChar(0xDC97) + QChar(0xDCA5);
    struct {
        const char* name;
        DocumentForm form;
        QString text;
        const char* named;
        bool offered;
        std::string utf8Bytes;  // written by "UTF-8 で保存", where offered
        DocumentForm utf8Form;
    } cases[] = {
        {"code page 932",
         {},
         QStringLiteral("a☃"),
         "シフトJISで表せない",
         true,
         "a☃",
         {TextEncoding::Utf8, false, LineBreak::CrLf}},
        {"EUC-JP",
         {TextEncoding::EucJp, false, LineBreak::Lf},
         QStringLiteral("東\n☃"),
         "EUC-JPで表せない",
         true,
         "東\n☃",
         {TextEncoding::Utf8, false, LineBreak::Lf}},
        {"code page 932 with a byte of no character: UTF-8 with its mark",
         {},
         escape80 + QStringLiteral("☃"),
         "シフトJISで表せない",
         true,
         "\xEF\xBB\xBF\x80☃",
         {TextEncoding::Utf8, true, LineBreak::CrLf}},
        {"UTF-8 whose bytes an edit joined: no UTF-8 to offer",
         {TextEncoding::Utf8, true, LineBreak::CrLf},
         joined,
         "UTF-8でそのまま書き込めない",
         false,
         "",
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        questions.clear();
        utf8Offers.clear();
        const QString file = PathOf("lossy.txt");
        Probe().SetDocumentForm(c.form);
        Probe().Text1()->SetText(c.text);
        lossyAnswer = LossySaveChoice::Cancel;
        SaveAs(file);
        ASSERT_EQ(questions.size(), 1);
        EXPECT_TRUE(questions[0].contains(QString::fromUtf8(c.named)))
            << questions[0].toStdString();
        EXPECT_EQ(questions[0].contains("UTF-8 で保存すれば"), c.offered);
        EXPECT_EQ(utf8Offers, std::vector<bool>{c.offered});
        if (!c.offered) continue;
        lossyAnswer = LossySaveChoice::SaveAsUtf8;
        SaveAs(file);
        EXPECT_EQ(Bytes(file), c.utf8Bytes);
        EXPECT_EQ(Probe().CurrentDocumentForm(), c.utf8Form);
        Open(file);
        EXPECT_EQ(Probe().Text1()->Text(), c.text) << "read back as it was";
        EXPECT_EQ(Probe().CurrentDocumentForm(), c.utf8Form);
    }
}

TEST_F(DocumentCommandsTest, ALossySaveAsUtf8ThatFailsChangesNothing) {
    Probe().Text1()->SetText(QStringLiteral("a☃"));
    lossyAnswer = LossySaveChoice::SaveAsUtf8;
    SaveAs(PathOf("missing/folder/file.txt"));
    ASSERT_EQ(failures.size(), 1);
    EXPECT_EQ(Probe().CurrentFileName(), "");
    EXPECT_EQ(Probe().CurrentDocumentForm(), DocumentForm{}) << "still code page 932";
}

TEST_F(DocumentCommandsTest, OverwriteWithoutACurrentFileDoesNothing) {
    Type("text");
    // Called directly, because the button is disabled while no file has been opened and a click
    // would not reach the command.
    Probe().OverwriteDocument();
    EXPECT_EQ(openDialogs, 0);
    EXPECT_EQ(saveDialogs, QStringList());
    EXPECT_EQ(failures, QStringList());
    EXPECT_EQ(QDir(PathOf("")).entryList(QDir::Files), QStringList());
}

// --- Files as users have them: what a save would not give back, look-alikes, kept bytes -----

// A file whose bytes a save would not give back (bytes that are no text in its encoding,
// duplicate codes) is said to be so once, at the open, with the count and the first place; the
// text is what the file holds.
TEST_F(DocumentCommandsTest, OpenTellsOnceWhatASaveWouldNotGiveBack) {
    const std::string utf16 = std::string("\xff\xfe", 2) + std::string("a\0\n\0b", 5);
    const struct {
        const char* name;
        std::string bytes;
        QString notice;     // the count and the first place, or "" for no notice
        std::string saved;  // what a save without a change writes
    } cases[] = {
        {"code page 932 text", "\x82\xa0\r\n\x93\x8c\r\n", "", "\x82\xa0\r\n\x93\x8c\r\n"},
        // ED 67 reads as 刕, which a save writes FA 84; FC before l begins no character.
        {"Latin-1 of a changelog: a duplicate code and an escape",
         "Debian\r\nRodr\xedguez M\xfcller\r\n", "2 か所あります（最初は 2 行目、5 桁目）",
         "Debian\r\nRodr\xfa\x84uez M\xfcller\r\n"},
        {"an escape in UTF-8, counted in cells", "\xef\xbb\xbf東京\n東\xff\n",
         "1 か所あります（最初は 2 行目、3 桁目）", "\xef\xbb\xbf東京\n東\xff\n"},
        {"an odd UTF-16 byte", utf16, "1 か所あります（最初は 2 行目、1 桁目）", utf16},
    };
    const QString path = PathOf("user.txt");
    const QString copy = PathOf("copy.txt");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        notices.clear();
        Put(path, c.bytes);
        Open(path);
        ASSERT_EQ(notices.size(), c.notice.isEmpty() ? 0 : 1) << notices.join("|").toStdString();
        if (!c.notice.isEmpty()) {
            EXPECT_TRUE(notices[0].contains(c.notice)) << notices[0].toStdString();
        }
        SaveAs(copy);
        EXPECT_EQ(Bytes(copy), c.saved);
    }
    EXPECT_EQ(failures, QStringList());
}

// 〜 as a Linux input method types it finds the code page 932 file's wave dash 81 60 (～),
// and − its 81 7C; in a UTF-8 file, which holds either character as it is, 〜 finds only 〜.
TEST_F(DocumentCommandsTest, LookAlikesFindTheCodePagesCounterparts) {
    const struct {
        const char* name;
        std::string bytes;
        QString search;
        std::string kept;
    } cases[] = {
        {"the wave dash in code page 932", "a\x81\x60\r\nb~\r\n", QStringLiteral("〜"),
         "a\x81\x60\r\n"},
        {"the minus sign in code page 932",
         "\x81\x7c"
         "1\r\n-1\r\n",
         QStringLiteral("−"),
         "\x81\x7c"
         "1\r\n"},
        {"the wave dash in UTF-8", "a〜\nb～\n", QStringLiteral("〜"), "a〜\n"},
    };
    const QString path = PathOf("dash.txt");
    const QString result = PathOf("result.txt");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Put(path, c.bytes);
        Open(path);
        Field(*Probe().Combo1())->clear();
        TypeSearch(c.search);
        Probe().Combo2()->SetListIndex(0);
        Click(ExtractButton);
        SaveAs(result);
        EXPECT_EQ(Bytes(result), c.kept);
    }
    EXPECT_EQ(questions, QStringList());
}

// What a save cannot keep exactly is asked about, and after a yes written as the question says:
// a look-alike as its counterpart's bytes, a kept byte that an edit put where it would join its
// neighbour as "?".
TEST_F(DocumentCommandsTest, ASaveAsksBeforeItWritesWhatItCannotKeep) {
    const QString path = PathOf("kept.txt");
    const QString result = PathOf("result.txt");

    Put(path, "price\r\n");
    Open(path);
    Type(QStringLiteral("£"));
    SaveAs(result);
    EXPECT_EQ(Bytes(result), "price\r\n\x81\x92") << "written as ￡, and asked about";
    ASSERT_EQ(questions.size(), 1);
    EXPECT_TRUE(questions[0].contains(QStringLiteral("1 文字はシフトJIS")));

    questions.clear();
    Put(path, "a\x82");  // a lone lead byte at the end, kept as its escape
    Open(path);
    Type(QStringLiteral("Q"));
    SaveAs(result);
    EXPECT_EQ(Bytes(result), "a?Q") << "never 82 51, which reads as ２";
    EXPECT_EQ(questions.size(), 1);

    // The escapes of C3 and A9, one a line, joined by deleting the break between them.
    questions.clear();
    Put(path, "\xef\xbb\xbf\xc3\n\xa9\n");
    Open(path);
    Probe().Text1()->SetSelStart(1);
    QTest::keyClick(Probe().Text1()->Widget(), Qt::Key_Delete);
    SaveAs(result);
    EXPECT_EQ(Bytes(result), "\xef\xbb\xbf?\xa9\n") << "never é";
    ASSERT_EQ(questions.size(), 1);
    EXPECT_TRUE(questions[0].contains(QStringLiteral("1 文字はUTF-8")));
    EXPECT_EQ(failures, QStringList());
}

// --- Documents in every form: written back in their own encoding and line break ------------

TEST_F(DocumentCommandsTest, CommandsAndSavesKeepTheDocumentsForm) {
    const QString original = PathOf("original.txt");
    const QString result = PathOf("result.txt");
    const QString copy = PathOf("copy.txt");
    // All rows go through one window, so each open must also replace the form that the row before
    // left behind.
    for (const form_table::Row& row : form_table::Rows()) {
        SCOPED_TRACE(row.name);
        Put(original, row.input);
        Open(original);
        // Done before the command, so that a difference here comes from reading or writing and not
        // from the sort or filter.
        SaveAs(copy);
        EXPECT_EQ(Bytes(copy), row.input) << "opened and saved without a command";

        Probe().Label2()->SetCaption(QString::fromUtf8(row.column));
        // The search text and the mode of the row before would otherwise stay and change what the
        // filters keep.
        Field(*Probe().Combo1())->clear();
        TypeSearch(QString::fromUtf8(form_table::SearchText));
        Probe().Combo2()->SetListIndex(0);
        switch (row.command) {
            case form_table::Command::Sort:
                Click(5);
                break;
            case form_table::Command::Extract:
                Click(7);
                break;
            case form_table::Command::Delete:
                Click(8);
                break;
        }
        SaveAs(result);
        EXPECT_EQ(Bytes(result), row.expected);
    }
    EXPECT_EQ(failures, QStringList());
    EXPECT_EQ(questions, QStringList());
}

TEST_F(DocumentCommandsTest, OpenTellsTheFormOfTheFile) {
    struct {
        const char* name;
        // The literal with the mark is split in two because a hex escape takes in every hex digit
        // that follows, and "a" is one.
        std::string bytes;
        // Encoding, whether the file starts with a byte order mark, and line break. The empty
        // braces are the form of a new document: code page 932, no mark, CR LF. Plain ASCII reads
        // the same in both encodings and counts as code page 932, and the mark is not part of the
        // text.
        DocumentForm form;
        QString text;
    } cases[] = {
        {"UTF-8 with LF", "東京\n", {TextEncoding::Utf8, false, LineBreak::Lf}, "東京\n"},
        {"UTF-8 with its mark",
         "\xEF\xBB\xBF"
         "a\r\n",
         {TextEncoding::Utf8, true, LineBreak::CrLf},
         "a\r\n"},
        {"code page 932", "\x93\x8C\x8B\x9E\r\n", {}, "東京\r\n"},
        {"pure ASCII with LF", "a\nb", {TextEncoding::CodePage932, false, LineBreak::Lf}, "a\nb"},
        {"empty file", "", {}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Put(PathOf("file.txt"), c.bytes);
        Open(PathOf("file.txt"));
        EXPECT_EQ(Probe().CurrentDocumentForm(), c.form);
        EXPECT_EQ(Probe().Text1()->Text(), c.text);
    }
}

// A UTF-8 file holds every character: what is typed into it is saved as UTF-8, without the
// question that code page 932 asks.
TEST_F(DocumentCommandsTest, TextTypedIntoAUtf8FileIsSavedAsUtf8) {
    const QString file = PathOf("utf8.txt");
    Put(file, "b東😀\na\n");
    Open(file);
    // The text goes in at the end, behind the last LF. The euro sign has no form in code page 932,
    // so a save in that encoding would have asked.
    Type(QStringLiteral("東京€"));
    Click(2);
    EXPECT_EQ(Bytes(file), "b東😀\na\n東京€");
    EXPECT_EQ(questions, QStringList());
}

TEST_F(DocumentCommandsTest, NewDocumentIsCodePage932WithCrLf) {
    Type(QStringLiteral("東京\na"));
    SaveAs(PathOf("new.txt"));
    // The typed Enter becomes CR LF, and the two characters take two bytes each in code page 932.
    EXPECT_EQ(Bytes(PathOf("new.txt")), "\x93\x8C\x8B\x9E\r\na");
    EXPECT_EQ(Probe().CurrentDocumentForm(), DocumentForm());
}

TEST_F(DocumentCommandsTest, TheFormIsKeptUntilTheNextOpen) {
    Put(PathOf("lf.txt"), "東京\n");
    Put(PathOf("crlf.txt"), "a\r\n");
    Open(PathOf("lf.txt"));
    Click(7);  // an empty search text keeps every line
    // Neither a command, nor emptying the box, nor typing into the empty box puts the form back to
    // that of a new document.
    Probe().Text1()->SetText(QString());
    Type(QStringLiteral("b"));
    EXPECT_EQ(Probe().CurrentDocumentForm(),
              (DocumentForm{TextEncoding::Utf8, false, LineBreak::Lf}));
    // The file is plain ASCII with CR LF, so this open changes both the encoding and the line
    // break.
    Open(PathOf("crlf.txt"));
    EXPECT_EQ(Probe().CurrentDocumentForm(), DocumentForm());
}

// Pasting into an empty document tells its line break, as opening a file does; pasting into
// a document with text, or typing, keeps it.
TEST_F(DocumentCommandsTest, PasteIntoAnEmptyDocumentTellsTheLineBreak) {
    QWidget* const box = Probe().Text1()->Widget();
    Probe().Text1()->SetFocus();
    QApplication::clipboard()->setText(QStringLiteral("b\na\n"));
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Probe().CurrentDocumentForm().lineBreak, LineBreak::Lf);
    Probe().Label2()->SetCaption(QStringLiteral("1"));
    // The sort joins the lines with the document's break, so the result shows that the LF is used
    // and not just recorded.
    Click(5);
    EXPECT_EQ(Probe().Text1()->Text(), QStringLiteral("a\nb\n"));

    // The focus is set again after the click on a button, so that the box is ready to take the
    // paste.
    Probe().Text1()->SetFocus();
    QApplication::clipboard()->setText(QStringLiteral("c\r\n"));
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Probe().CurrentDocumentForm().lineBreak, LineBreak::Lf) << "the document had text";

    // Emptied by keys, as a user would do it. Once nothing is left, the next paste sets the line
    // break again, here from LF back to CR LF.
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(box, Qt::Key_Delete);
    ASSERT_EQ(Probe().Text1()->Text(), QString());
    QApplication::clipboard()->setText(QStringLiteral("b\r\na\r\n"));
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Probe().CurrentDocumentForm().lineBreak, LineBreak::CrLf);
    // A paste sets the line break alone; the encoding stays that of the new document.
    EXPECT_EQ(Probe().CurrentDocumentForm().encoding, TextEncoding::CodePage932);
    Click(5);
    EXPECT_EQ(Probe().Text1()->Text(), QStringLiteral("a\r\nb\r\n"));
}

// The box is told the document's form: Enter puts in an LF document's break, and the lines
// the box shows and counts end there.
TEST_F(DocumentCommandsTest, EnterPutsInTheDocumentsLineBreak) {
    const QString file = PathOf("lf.txt");
    Put(file, "東京\n");
    Open(file);
    Type(QStringLiteral("a\nb"));
    Click(2);
    EXPECT_EQ(Bytes(file), "東京\na\nb");
    EXPECT_EQ(Probe().Text1()->SelStartLine(), 2);
    EXPECT_EQ(Probe().Text1()->SelStartLineHead(), QStringLiteral("b"));

    Put(file, "a\r\n");
    Open(file);
    // The file ends with a break, so the typed Enter makes an empty line: "a", nothing, "b", each
    // break a CR LF.
    Type(QStringLiteral("\nb"));
    Click(2);
    EXPECT_EQ(Bytes(file), "a\r\n\r\nb");
}

}  // namespace
}  // namespace tavisk
