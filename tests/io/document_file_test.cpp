// SPDX-License-Identifier: MIT
#include "io/document_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <csignal>
#include <optional>
#include <random>
#include <string>

#include "io/document_text.h"
#include "tests/io/non_regular_files.h"
#include "tests/io/qstring_printer.h"

namespace tavisk {
namespace {

class DocumentFileTest : public ::testing::Test {
protected:
    QString PathOf(const char* name) const { return dir_.filePath(QString::fromUtf8(name)); }
    void Put(const QString& path, const std::string& bytes) const {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(bytes.data(), static_cast<qint64>(bytes.size())),
                  static_cast<qint64>(bytes.size()));
    }
    QStringList FilesInFolder() const { return QDir(dir_.path()).entryList(QDir::Files); }

private:
    QTemporaryDir dir_;
};

TEST_F(DocumentFileTest, BytesComeBackThroughTheTextUnchanged) {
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
        std::size_t inexact = 99;
        EXPECT_EQ(ToAnsi(FromAnsi(read.bytes), &inexact), c.bytes);
        EXPECT_EQ(inexact, 0u);
    }
}

TEST_F(DocumentFileTest, NecSelectedIbmDuplicatesComeBackInThePreferredForm) {
    // 纊 stands at ED 40 and at FA 5C; writing gives the IBM code.
    EXPECT_EQ(ToAnsi(FromAnsi("\xed\x40")), "\xfa\x5c");
}

// Whatever a file holds, saving what was read and reading it again gives the same text, and
// nothing is counted as lost. Random bytes, and bytes drawn mostly from lead bytes and the
// leads of duplicate codes, so that lead bytes left alone before duplicate codes are common.
TEST_F(DocumentFileTest, SavingWhatWasReadGivesTheSameTextForRandomBytes) {
    const std::string leads = "\x81\x82\x87\x88\xe0\xea\xed\xee\xf0\xfa\xfc";
    std::mt19937 random(12);
    const QString path = PathOf("document.txt");
    for (int round = 0; round < 200; ++round) {
        const bool mostlyLeads = round % 2 == 1;
        const std::size_t length = round == 0 ? 1 << 20 : random() % 3000;
        std::string bytes(length, '\0');
        for (char& byte : bytes) {
            byte = mostlyLeads && random() % 4 != 0 ? leads[random() % leads.size()]
                                                    : static_cast<char>(random());
        }
        ASSERT_EQ(WriteFileAtomically(path, bytes).failure, std::nullopt);
        const QString text = FromAnsi(ReadWholeFile(path).bytes);
        std::size_t inexact = 99;
        ASSERT_EQ(WriteFileAtomically(path, ToAnsi(text, &inexact)).failure, std::nullopt);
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
    EXPECT_EQ(ReadWholeFile(PathOf("missing.txt")).failure, "No such file or directory");
}

TEST_F(DocumentFileTest, ReadsFilesThatReportNoLength) {
    const FileBytes read = ReadWholeFile("/proc/self/status");
    EXPECT_EQ(read.failure, std::nullopt);
    EXPECT_NE(read.bytes.find("Name:"), std::string::npos);
}

// A device may be endless and a FIFO waits for a writer: neither is read.
TEST_F(DocumentFileTest, OnlyARegularFileIsRead) {
    const QString fifo = PathOf("fifo");
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0644), 0);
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
    const FifoRelease release(fifo.toStdString());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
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
        ASSERT_TRUE(file.resize(MaxFileSize + 1));  // sparse: no disk space taken
    }
    const QString large = PathOf("large.txt");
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
    ASSERT_LT(static_cast<std::size_t>(socketName.size()), sizeof address.sun_path);
    std::copy(socketName.begin(), socketName.end(), address.sun_path);
    const int listener = socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    for (const QString& path : {fifo, PathOf("link-to-fifo"), socketPath}) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_EQ(WriteFileAtomically(path, "new").failure, "not a regular file");
    }
    close(listener);
    struct stat node {};
    EXPECT_TRUE(lstat(QFile::encodeName(fifo).constData(), &node) == 0 && S_ISFIFO(node.st_mode));
    EXPECT_TRUE(QFileInfo(PathOf("link-to-fifo")).isSymLink());
    EXPECT_TRUE(lstat(socketName.constData(), &node) == 0 && S_ISSOCK(node.st_mode));
    const QStringList everything =
        QDir(PathOf(""))
            .entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
    EXPECT_EQ(everything, (QStringList{"fifo", "link-to-fifo", "socket"})) << "nothing left";
}

TEST_F(DocumentFileTest, WriteReplacesTheWholeContent) {
    const QString path = PathOf("document.txt");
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
    EXPECT_NE(WriteFileAtomically(path, "new").failure, std::nullopt) << "read-only file";
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    const QString folder = QFileInfo(path).path();
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
    EXPECT_NE(WriteFileAtomically(path, "new").failure, std::nullopt) << "read-only folder";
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
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const WriteResult written = WriteFileAtomically(path, std::string(100000, 'x'));
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);
    EXPECT_NE(written.failure, std::nullopt);
    EXPECT_EQ(ReadWholeFile(path).bytes, "old content");
    EXPECT_EQ(FilesInFolder(), QStringList{"document.txt"});
}

}  // namespace
}  // namespace tavisk
