// SPDX-License-Identifier: MIT
#include "io/document_file.h"

#include <grp.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <csignal>
#include <filesystem>
#include <functional>
#include <optional>
#include <random>
#include <string>

#include "io/document_text.h"
#include "tests/common/private_tmpfs.h"
#include "tests/io/non_regular_files.h"
#include "tests/io/qstring_printer.h"

namespace tavisk {
namespace {

// Tests that bytes read with ReadWholeFile and saved with WriteFileAtomically survive the trip,
// that a failed save leaves the old file as it was, and that a failure comes back as a reason in
// words. The fixture gives every test a temporary folder of its own, removed when the test ends,
// so no test sees another's files. Most tests set up a state on disk, make the call, then look at
// the folder's listing as well as the content, since a leftover temporary file shows only there.
// Tests whose outcome depends on the user's rights skip themselves when run as the wrong user.
class DocumentFileTest : public ::testing::Test {
protected:
    // An empty name gives the folder itself, which is how the tests below pass a folder where a
    // file is expected.
    QString PathOf(const char* name) const { return dir_.filePath(QString::fromUtf8(name)); }
    // A failed ASSERT here marks the test as failed but returns only from Put, so the calling test
    // goes on. An existing file is truncated on opening, and the content is complete on disk once
    // `file` is destroyed at the end.
    void Put(const QString& path, const std::string& bytes) const {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(bytes.data(), static_cast<qint64>(bytes.size())),
                  static_cast<qint64>(bytes.size()));
    }
    // Names come sorted. FIFOs, sockets and links that lead nowhere are not listed, as that would
    // take QDir::System.
    QStringList FilesInFolder() const { return QDir(dir_.path()).entryList(QDir::Files); }
    QString FolderPath() const { return dir_.path(); }

private:
    QTemporaryDir dir_;
};

// Given as numbers, so that no user or group of that name has to be looked up; the system lets
// root change to any number.
constexpr uid_t kNobody = 65534;
constexpr gid_t kNogroup = 65534;

// Runs `save` in a child process of the user nobody (group nogroup) and gives its result: the
// reason the save failed, "" when it did not, or why the child could not be nobody.
std::string SavedAsNobody(const std::function<WriteResult()>& save) {
    // The child has its own copy of memory, so nothing it stores or asserts would reach the
    // parent; the pipe carries its answer back.
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) return "no pipe";
    const pid_t child = fork();
    if (child == 0) {
        close(pipeEnds[0]);
        std::string answer = "could not become nobody";
        // The order matters: the groups go first and the user last, because a process that has
        // given up being root may no longer change its groups. All three ids are set, so the child
        // cannot fall back on root's rights during the save.
        if (setgroups(0, nullptr) == 0 && setresgid(kNogroup, kNogroup, kNogroup) == 0 &&
            setresuid(kNobody, kNobody, kNobody) == 0) {
            // A save without a failure gives an empty string, which is what the tests compare
            // with.
            answer = save().failure.value_or(QString()).toStdString();
        }
        [[maybe_unused]] const ssize_t written = write(pipeEnds[1], answer.data(), answer.size());
        // Ends the child at once, without destructors. Were it to return, it would run the rest of
        // the tests a second time and remove the temporary folder that the parent still uses.
        _exit(0);
    }
    // The parent's copy of the write end must be closed before reading: while any copy is open,
    // read waits for more instead of reporting the end, and the loop below would never finish.
    close(pipeEnds[1]);
    std::string answer;
    char buffer[256];
    for (ssize_t got; (got = read(pipeEnds[0], buffer, sizeof buffer)) > 0;) {
        answer.append(buffer, static_cast<std::size_t>(got));
    }
    close(pipeEnds[0]);
    // Collects the ended child so that it does not stay behind as a zombie. This comes after
    // reading to the end, so the child is never waited for while it still has something to write.
    waitpid(child, nullptr, 0);
    return answer;
}

// The part of a file's state that a save has to keep; the rows of the owner and mode test use it
// for both the state before and the state expected after.
struct FileState {
    mode_t mode = 0;
    uid_t uid = 0;
    gid_t gid = 0;
};

// Follows links, so the state is that of the file a link names. A path that cannot be looked at
// gives all zeros.
FileState StateOf(const QString& path) {
    struct stat info {};
    if (stat(QFile::encodeName(path).constData(), &info) != 0) return {};
    // The mask drops the file type and keeps the permissions with setuid, setgid and sticky:
    // 0100644 for a regular file becomes 0644.
    return {info.st_mode & 07777, info.st_uid, info.st_gid};
}

TEST_F(DocumentFileTest, BytesComeBackThroughTheTextUnchanged) {
    // The NUL row states its length, because a string made from the bare literal would end at the
    // NUL and test only "a".
    struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"CR LF", "a\r\nb\r\n"},
        {"LF alone", "a\nb\n"},
        {"no final break", "a\r\nb"},
        {"lone CR", "a\rb"},
        {"empty file", ""},
        {"NUL bytes", std::string("a\0b", 3)},
        {"invalid bytes", "\x80\xa0\xfd\xfe\xff"},
        {"lead byte without a trail byte", "a\x82"},
        {"lead byte before a byte that cannot follow it", "\x82\x0d\x0a"},
        {"NEC special characters (row 13)", "\x87\x40\x87\x54\x87\x82"},
        {"IBM extension characters", "\xfa\x40\xfa\x5c\xfc\x4b"},
        {"half-width kana", "\xb1\xb2\xb3\xdf"},
        {"JIS level 1 and 2 kanji and a backslash", "\x88\x9f\x98\x9f\x5c"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = PathOf("document.txt");
        ASSERT_EQ(WriteFileAtomically(path, c.bytes).failure, std::nullopt);
        const FileBytes read = ReadWholeFile(path);
        ASSERT_EQ(read.failure, std::nullopt);
        // Starts at a value no row expects, so that a 0 afterwards must have been written by
        // ToAnsi.
        std::size_t inexact = 99;
        EXPECT_EQ(ToAnsi(FromAnsi(read.bytes), &inexact), c.bytes);
        EXPECT_EQ(inexact, 0u);
    }
}

// Here the bytes change while the text does not: ED 40 reads as the same character as FA 5C. That
// is why the random test below compares texts and not bytes.
TEST_F(DocumentFileTest, NecSelectedIbmDuplicatesComeBackInThePreferredForm) {
    // 纊 stands at ED 40 and at FA 5C; writing gives the IBM code.
    EXPECT_EQ(ToAnsi(FromAnsi("\xed\x40")), "\xfa\x5c");
}

// Whatever a file holds, saving what was read and reading it again gives the same text, and
// nothing is counted as lost. Random bytes, and bytes drawn mostly from lead bytes and the
// leads of duplicate codes, so that lead bytes left alone before duplicate codes are common.
TEST_F(DocumentFileTest, SavingWhatWasReadGivesTheSameTextForRandomBytes) {
    const std::string leads = "\x81\x82\x87\x88\xe0\xea\xed\xee\xf0\xfa\xfc";
    // A fixed seed gives the same bytes on each run, so the round number in a failure message is
    // enough to find the case again.
    std::mt19937 random(12);
    const QString path = PathOf("document.txt");
    for (int round = 0; round < 200; ++round) {
        const bool mostlyLeads = round % 2 == 1;
        // The first round is one large file of 1 MiB; the others have 0 to 2999 bytes, so an empty
        // file may occur too.
        const std::size_t length = round == 0 ? 1 << 20 : random() % 3000;
        std::string bytes(length, '\0');
        for (char& byte : bytes) {
            // In odd rounds three bytes in four come from `leads` and the fourth is random; in
            // even rounds all are random, the cast keeping the low eight bits.
            byte = mostlyLeads && random() % 4 != 0 ? leads[random() % leads.size()]
                                                    : static_cast<char>(random());
        }
        ASSERT_EQ(WriteFileAtomically(path, bytes).failure, std::nullopt);
        const QString text = FromAnsi(ReadWholeFile(path).bytes);
        std::size_t inexact = 99;
        ASSERT_EQ(WriteFileAtomically(path, ToAnsi(text, &inexact)).failure, std::nullopt);
        // Compares the text of the second reading with that of the first, since a duplicate code
        // may have been saved in its preferred form.
        ASSERT_EQ(FromAnsi(ReadWholeFile(path).bytes), text) << "round " << round;
        ASSERT_EQ(inexact, 0u) << "round " << round;
    }
}

TEST_F(DocumentFileTest, UnreadableFileGivesTheSystemsReason) {
    struct {
        const char* name;
        QString path;
    } cases[] = {
        {"missing file", PathOf("missing.txt")},
        {"a folder", PathOf("")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const FileBytes read = ReadWholeFile(c.path);
        EXPECT_NE(read.failure, std::nullopt);
        EXPECT_EQ(read.bytes, "");
    }
    // Only the missing file's words are checked here; those for a folder are checked in
    // OnlyARegularFileIsRead.
    EXPECT_EQ(ReadWholeFile(PathOf("missing.txt")).failure, "No such file or directory");
}

// Files under /proc report a size of 0 yet have content, so a reader that relied on the reported
// size would return nothing.
TEST_F(DocumentFileTest, ReadsFilesThatReportNoLength) {
    const FileBytes read = ReadWholeFile("/proc/self/status");
    EXPECT_EQ(read.failure, std::nullopt);
    EXPECT_NE(read.bytes.find("Name:"), std::string::npos);
}

// A device may be endless and a FIFO waits for a writer: neither is read.
TEST_F(DocumentFileTest, OnlyARegularFileIsRead) {
    const QString fifo = PathOf("fifo");
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0644), 0);
    // The link itself is harmless to look at; what counts is the device it leads to.
    ASSERT_TRUE(QFile::link("/dev/zero", PathOf("link-to-zero")));
    struct {
        const char* name;
        QString path;
    } cases[] = {
        {"the zero device", "/dev/zero"},
        {"a link to the zero device", PathOf("link-to-zero")},
        {"a FIFO without a writer", fifo},
        {"a folder", PathOf("")},
    };
    // Set up before the reads and asked after them, so that it covers the whole loop.
    const FifoRelease release(fifo.toStdString());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Should the zero device be read after all, the read runs out of address space here
        // instead of using up the machine's memory.
        const AddressSpaceCap cap(256 << 20);
        const FileBytes read = ReadWholeFile(c.path);
        EXPECT_EQ(read.failure, "not a regular file");
        EXPECT_EQ(read.bytes, "");
    }
    EXPECT_FALSE(release.Released()) << "the read waited for a writer of the FIFO";
}

// Larger than the text box can hold, or than memory allows: a reason, never an end.
TEST_F(DocumentFileTest, AFileTooLargeToHoldIsRefused) {
    const QString huge = PathOf("huge.txt");
    {
        QFile file(huge);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // One byte past the limit is the smallest size that must be refused.
        ASSERT_TRUE(file.resize(MaxFileSize + 1));  // sparse: no disk space taken
    }
    const QString large = PathOf("large.txt");
    // At 64 MiB this is well within the size limit but cannot fit in the 16 MiB its row leaves, so
    // only memory can be the reason.
    Put(large, std::string(64 << 20, 'a'));
    struct {
        const char* name;
        QString path;
        std::size_t headroom;  // address space left to the read
        QString reason;
    } cases[] = {
        {"larger than the text box can hold, refused unread", huge, 256 << 20,
         "larger than the 2,147,483,647 bytes that can be opened"},
        {"larger than memory allows", large, 16 << 20, "not enough memory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Made anew for each row and lifted at the end of the iteration, as the rows leave
        // different amounts. The huge file gets 256 MiB, far less than its size, so its own reason
        // shows that the size was judged before any attempt to hold the content.
        const AddressSpaceCap cap(c.headroom);
        const FileBytes read = ReadWholeFile(c.path);
        EXPECT_EQ(read.failure, c.reason);
        EXPECT_EQ(read.bytes, "");
    }
}

TEST_F(DocumentFileTest, WriteNeverReplacesWhatIsNotARegularFile) {
    const QString fifo = PathOf("fifo");
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0644), 0);
    ASSERT_TRUE(QFile::link(fifo, PathOf("link-to-fifo")));
    const QString socketPath = PathOf("socket");
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray socketName = QFile::encodeName(socketPath);
    // Strictly less, because the name needs a NUL after it; the zeroed address supplies that byte.
    ASSERT_LT(static_cast<std::size_t>(socketName.size()), sizeof address.sun_path);
    std::copy(socketName.begin(), socketName.end(), address.sun_path);
    const int listener = socket(AF_UNIX, SOCK_STREAM, 0);
    // Binding is what creates the socket's entry in the folder.
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    for (const QString& path : {fifo, PathOf("link-to-fifo"), socketPath}) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_EQ(WriteFileAtomically(path, "new").failure, "not a regular file");
    }
    // Closing the socket does not remove its entry, so the checks below can still find it.
    close(listener);
    struct stat node {};
    // lstat looks at the entry itself, without following a link, so a regular file put in the
    // FIFO's place would be noticed.
    EXPECT_TRUE(lstat(QFile::encodeName(fifo).constData(), &node) == 0 && S_ISFIFO(node.st_mode));
    EXPECT_TRUE(QFileInfo(PathOf("link-to-fifo")).isSymLink());
    EXPECT_TRUE(lstat(socketName.constData(), &node) == 0 && S_ISSOCK(node.st_mode));
    // System is needed to list FIFOs and sockets at all, and Hidden to catch a leftover whose name
    // begins with a dot.
    const QStringList everything =
        QDir(PathOf(""))
            .entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
    EXPECT_EQ(everything, (QStringList{"fifo", "link-to-fifo", "socket"})) << "nothing left";
}

TEST_F(DocumentFileTest, WriteReplacesTheWholeContent) {
    const QString path = PathOf("document.txt");
    // Longer than the new content on purpose: writing over it without cutting it off would leave
    // "newuch longer old content".
    Put(path, "a much longer old content\r\n");
    EXPECT_EQ(WriteFileAtomically(path, "new").failure, std::nullopt);
    EXPECT_EQ(ReadWholeFile(path).bytes, "new");
    EXPECT_EQ(FilesInFolder(), QStringList{"document.txt"}) << "no temporary file left behind";
}

TEST_F(DocumentFileTest, FailedWriteLeavesTheFileAndGivesTheReason) {
    Put(PathOf("plain"), "I am a file");
    struct {
        const char* name;
        QString path;
    } cases[] = {
        {"missing folder", PathOf("missing/document.txt")},
        {"folder part is a file", PathOf("plain/document.txt")},
        {"the path is a folder", PathOf("")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Asks only that there is a reason; the exact words are checked in
        // EveryFailedSaveGivesItsReasonInTheSystemsWords.
        EXPECT_NE(WriteFileAtomically(c.path, "new").failure, std::nullopt);
    }
    EXPECT_EQ(ReadWholeFile(PathOf("plain")).bytes, "I am a file");
    EXPECT_EQ(FilesInFolder(), QStringList{"plain"});
}

TEST_F(DocumentFileTest, FailedWriteToAReadOnlyFileOrFolderLeavesTheFile) {
    if (geteuid() == 0) {
        GTEST_SKIP() << "permission bits do not stop root; the failures that hold for root are "
                        "covered by FailedWriteLeavesTheFileAndGivesTheReason and "
                        "WriteCutShortLeavesTheOldFile";
    }
    const QString path = PathOf("document.txt");
    Put(path, "old");
    QFile::setPermissions(path, QFile::ReadOwner);
    // Putting a new file in place of an old one by renaming needs only the right to write the
    // folder, so the refusal has to come from looking at the file's own permissions.
    EXPECT_NE(WriteFileAtomically(path, "new").failure, std::nullopt) << "read-only file";
    // Makes the file writable again, so that the next refusal can come only from the folder.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    const QString folder = QFileInfo(path).path();
    // The folder can still be listed and entered, but nothing can be created, renamed or removed
    // in it.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
    EXPECT_NE(WriteFileAtomically(path, "new").failure, std::nullopt) << "read-only folder";
    // Without the write permission the fixture could not remove its folder. The checks above are
    // EXPECTs, which do not end the test, so this line is reached even when they fail.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(ReadWholeFile(path).bytes, "old");
}

// A full disk, as far as this process can tell: the system refuses to let a file grow past the
// size limit, which holds for root too.
TEST_F(DocumentFileTest, WriteCutShortLeavesTheOldFile) {
    const QString path = PathOf("document.txt");
    Put(path, "old content");
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Growing past the limit raises SIGXFSZ, which by default ends the process. Ignored, it leaves
    // the write to fail with an error that the save can report.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // Only the soft limit is lowered; with the hard limit as it was, the process may raise it
    // again without being root. The 100000 bytes written below pass 4096 partway, so the save
    // fails after it has begun.
    small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const WriteResult written = WriteFileAtomically(path, std::string(100000, 'x'));
    // The limit holds for the whole process, test output sent to a file included, so it is lifted
    // before anything is checked.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);
    EXPECT_EQ(written.failure, "File too large");
    EXPECT_EQ(ReadWholeFile(path).bytes, "old content");
    EXPECT_EQ(FilesInFolder(), QStringList{"document.txt"});
}

// What stands at the saved path before the save, who saves, and what must hold afterwards: the
// file's owner, group, mode with its special bits and content; a link stays a link.
TEST_F(DocumentFileTest, SaveKeepsOwnerModeAndBitsAndFollowsLinks) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "the rows give files to nobody and save as nobody, which only root may do";
    }
    enum class Kind { RegularFile, LinkToAFile, DanglingLink, Nothing };
    struct {
        const char* name;
        bool asNobody;
        Kind kind;
        FileState before;
        FileState after;  // mode 0: a new file's, 0666 less the umask
    } rows[] = {
        {"root keeps another user's file theirs",
         false,
         Kind::RegularFile,
         {0640, kNobody, kNogroup},
         {0640, kNobody, kNogroup}},
        {"root keeps setuid setgid and sticky",
         false,
         Kind::RegularFile,
         {07755, kNobody, kNogroup},
         {07755, kNobody, kNogroup}},
        {"root through a link keeps the file its owner and setgid",
         false,
         Kind::LinkToAFile,
         {02750, kNobody, kNogroup},
         {02750, kNobody, kNogroup}},
        {"root onto a dangling link creates the file it names",
         false,
         Kind::DanglingLink,
         {},
         {0, 0, 0}},
        {"root onto nothing creates a file", false, Kind::Nothing, {}, {0, 0, 0}},
        {"the owner keeps setuid and setgid",
         true,
         Kind::RegularFile,
         {06755, kNobody, kNogroup},
         {06755, kNobody, kNogroup}},
        {"the owner onto a dangling link creates a file of their own",
         true,
         Kind::DanglingLink,
         {},
         {0, kNobody, kNogroup}},
        {"a user who may not give the file away takes it, mode kept",
         true,
         Kind::RegularFile,
         {0666, 0, 0},
         {0666, kNobody, kNogroup}},
    };
    // The umask can only be read by setting it, so it is set to 0 and put back at once.
    const mode_t mask = umask(0);
    umask(mask);
    namespace fs = std::filesystem;
    const fs::path folder = FolderPath().toStdString();
    // A temporary folder is made for its owner alone; without this, nobody could not reach the
    // files inside it.
    fs::permissions(folder, fs::perms::all);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const fs::path files = folder / "files";
        // Each row starts from an empty folder and no link, whatever the row before it left.
        // Removing the link leaves its target alone, and removing what is not there is no error.
        fs::remove_all(files);
        fs::remove(folder / "link.txt");
        fs::create_directory(files);
        // Set after creation because the umask cuts the mode of a new folder. Nobody must be able
        // to create files here and to replace root's, which the sticky bit, not among these
        // permissions, would prevent.
        fs::permissions(files, fs::perms::all);
        const QString file = QString::fromStdString(files / "document.txt");
        const bool link = row.kind == Kind::LinkToAFile || row.kind == Kind::DanglingLink;
        const QString saved = link ? QString::fromStdString(folder / "link.txt") : file;
        // A relative target is resolved from the link's own folder, so it names the same path as
        // `file`. For a dangling link nothing stands there until the save.
        if (link) fs::create_symlink("files/document.txt", folder / "link.txt");
        if (row.kind == Kind::RegularFile || row.kind == Kind::LinkToAFile) {
            Put(file, "old");
            const QByteArray native = QFile::encodeName(file);
            ASSERT_EQ(chown(native.constData(), row.before.uid, row.before.gid), 0);
            ASSERT_EQ(chmod(native.constData(), row.before.mode), 0);  // chown clears the bits
        }
        const auto save = [&] { return WriteFileAtomically(saved, "new"); };

        const std::string failure =
            row.asNobody ? SavedAsNobody(save) : save().failure.value_or(QString()).toStdString();

        EXPECT_EQ(failure, "");
        EXPECT_EQ(ReadWholeFile(file).bytes, "new");
        // Asks about the file and not the saved path, so for a link it also shows that the save
        // landed on the link's target.
        const FileState after = StateOf(file);
        // A new file's mode depends on the umask read above: with 022 it is 0644.
        EXPECT_EQ(after.mode, row.after.mode != 0 ? row.after.mode : 0666 & ~mask);
        EXPECT_EQ(after.uid, row.after.uid);
        EXPECT_EQ(after.gid, row.after.gid);
        EXPECT_EQ(QFileInfo(saved).isSymLink(), link) << "a link stays a link";
        EXPECT_EQ(QDir(QString::fromStdString(files)).entryList(QDir::Files | QDir::Hidden),
                  QStringList{"document.txt"})
            << "no temporary file left";
    }
}

// Every reason a save can give is the system's own words or one of ours, never an unknown
// error: the message of the window's save shows it as it stands.
TEST_F(DocumentFileTest, EveryFailedSaveGivesItsReasonInTheSystemsWords) {
    Put(PathOf("plain"), "I am a file");
    // The two links name each other, so following either never arrives at a file. The first one
    // dangles until the second is made.
    ASSERT_TRUE(QFile::link(PathOf("loop-b"), PathOf("loop-a")));
    ASSERT_TRUE(QFile::link(PathOf("loop-a"), PathOf("loop-b")));
    struct {
        const char* name;
        QString path;
        QString reason;
    } cases[] = {
        {"missing folder", PathOf("missing/document.txt"), "No such file or directory"},
        {"folder part is a file", PathOf("plain/document.txt"), "Not a directory"},
        {"the path is a folder", PathOf(""), "not a regular file"},
        {"a loop of links", PathOf("loop-a"), "Too many levels of symbolic links"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(WriteFileAtomically(c.path, "new").failure, c.reason);
    }
    EXPECT_EQ(ReadWholeFile(PathOf("plain")).bytes, "I am a file");
    // The looping links are still there but not in this list, since they lead to no file.
    EXPECT_EQ(FilesInFolder(), QStringList{"plain"});
}

TEST_F(DocumentFileTest, SavingAsAUserWhoMayNotWriteTheFolderSaysPermissionDenied) {
    if (geteuid() != 0) GTEST_SKIP() << "saving as nobody needs root, to become nobody";
    const QString path = PathOf("document.txt");
    Put(path, "old");
    // Others may write the file itself, so the refusal can come only from the folder.
    ASSERT_TRUE(QFile::setPermissions(
        path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther | QFile::WriteOther));
    // Others may pass through the folder to a name they know, but may not create a file in it.
    std::filesystem::permissions(
        FolderPath().toStdString(),
        std::filesystem::perms::owner_all | std::filesystem::perms::others_exec);

    // These words also show that the child did become nobody, as it would otherwise have answered
    // that it could not.
    EXPECT_EQ(SavedAsNobody([&] { return WriteFileAtomically(path, "new"); }), "Permission denied");
    EXPECT_EQ(ReadWholeFile(path).bytes, "old");
    EXPECT_EQ(FilesInFolder(), QStringList{"document.txt"});
}

TEST_F(DocumentFileTest, SavingOntoAFullDiskSaysNoSpaceLeftOnDevice) {
    // A file system of 64 KiB can be filled without touching the real disk. Being local to the
    // test, it is destroyed before the fixture removes the folder it stands in.
    const PrivateTmpfs disk(FolderPath().toStdString() + "/disk", "size=64k");
    if (!disk.Made()) GTEST_SKIP() << "no tmpfs of our own to fill: " << disk.WhyNot();
    const QString path = QString::fromStdString(disk.Folder() / "document.txt");
    Put(path, "old content");

    // 1 MiB is sixteen times what the disk holds, so the space must run out during the save.
    const WriteResult written = WriteFileAtomically(path, std::string(1 << 20, 'x'));

    EXPECT_EQ(written.failure, "No space left on device");
    // The old content has to survive although the disk filled up, so it cannot have been cut off
    // before the new content was complete.
    EXPECT_EQ(ReadWholeFile(path).bytes, "old content");
    EXPECT_EQ(QDir(QString::fromStdString(disk.Folder())).entryList(QDir::Files | QDir::Hidden),
              QStringList{"document.txt"})
        << "no temporary file left";
}

}  // namespace
}  // namespace tavisk
