// SPDX-License-Identifier: MIT
#include "io/document_reading.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <random>
#include <string>

#include "io/document_file.h"
#include "tests/io/non_regular_files.h"
#include "tests/io/qstring_printer.h"

namespace tavisk {
namespace {

// Writes given bytes to a file and checks that ReadDocument gives the same form and text as
// FromDocumentBytes does for those bytes held in memory. The comparison runs at small block sizes,
// where characters are split between blocks, and at the usual one. The remaining tests check the
// reasons given for files that are refused or do not fit in memory, each with an empty text, and a
// file whose length is not reported.
class DocumentReadingTest : public ::testing::Test {
protected:
    // WriteOnly truncates, and the name is fixed, so a second call in one test replaces the bytes
    // of the first.
    QString Put(const std::string& bytes) const {
        const QString path = dir_.filePath("document.txt");
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        EXPECT_EQ(file.write(bytes.data(), static_cast<qint64>(bytes.size())),
                  static_cast<qint64>(bytes.size()));
        return path;
    }
    QString PathOf(const char* name) const { return dir_.filePath(QString::fromUtf8(name)); }

private:
    QTemporaryDir dir_;
};

// A failed ASSERT_EQ leaves only this function, so the loops that call it go on to their next
// case.
void ExpectTheWholeFilesText(const QString& path, const std::string& bytes, std::size_t blockSize) {
    const DocumentRead read = ReadDocument(path, blockSize);
    const DocumentText whole = FromDocumentBytes(bytes);
    ASSERT_EQ(read.failure, std::nullopt);
    EXPECT_EQ(read.document.form, whole.form);
    EXPECT_EQ(read.document.text, whole.text);
}

// Read a block at a time, whatever the block's size, a file gives the text of all its bytes.
TEST_F(DocumentReadingTest, GivesTheTextOfAllTheBytesAtEveryBlockSize) {
    const std::string cases[] = {
        "",
        "ab\r\n\x8A\xBF\x82\xA0\x82",
        "\xEF\xBB\xBFmark\n\xE6\x9D\xB1",
        "caf\xC3\xA9 \xF0\x9F\x98\x80\n",
        "\xEF\xBB\xBF\xC3\xA9\xFF",
        "\xED\x40\xFA\x5C\x81\x81\x81\x40\r\n",
    };
    for (const std::string& bytes : cases) {
        SCOPED_TRACE(bytes);
        const QString path = Put(bytes);
        // Size 1 splits every character of several bytes, and the last size is larger than the
        // file: the nine bytes of the second case run at sizes 1 to 10. The empty file still gets
        // one pass, at size 1.
        for (std::size_t blockSize = 1; blockSize <= bytes.size() + 1; ++blockSize) {
            SCOPED_TRACE(blockSize);
            ExpectTheWholeFilesText(path, bytes, blockSize);
        }
    }
}

// Several blocks of the usual size, of code page 932 and of UTF-8 text.
TEST_F(DocumentReadingTest, ALargeFileInBlocksOfTheUsualSize) {
    // The fixed seed gives the same bytes on every run. In the three-byte case the two-byte line
    // breaks keep shifting where characters fall against the ends of blocks.
    std::mt19937 random(3);
    for (const char* character : {"\x82\xA0", "\xE3\x81\x82"}) {
        SCOPED_TRACE(character);
        std::string bytes;
        while (bytes.size() < 3 * DocumentBlockSize + 1000) {
            bytes += random() % 5 == 0 ? std::string("\r\n") : std::string(character);
        }
        ExpectTheWholeFilesText(Put(bytes), bytes, DocumentBlockSize);
    }
}

TEST_F(DocumentReadingTest, RefusesWhatReadingTheWholeFileRefuses) {
    const QString huge = PathOf("huge.txt");
    {
        QFile file(huge);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.resize(MaxFileSize + 1));  // sparse: no disk space taken
    }
    const struct {
        const char* name;
        QString path;
        QString reason;
    } cases[] = {
        {"missing file", PathOf("missing.txt"), "No such file or directory"},
        {"a folder", PathOf(""), "not a regular file"},
        {"the zero device", "/dev/zero", "not a regular file"},
        {"larger than the text box can hold", huge,
         "larger than the 2,147,483,647 bytes that can be opened"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // 256 MiB, set anew for each case, so that reading an endless device or the huge file into
        // memory would fail here instead of using up the machine's memory.
        const AddressSpaceCap cap(256 << 20);
        const DocumentRead read = ReadDocument(c.path);
        EXPECT_EQ(read.failure, c.reason);
        EXPECT_EQ(read.document.text, "");
    }
}

// The text takes two bytes a byte of this file: more than memory allows.
TEST_F(DocumentReadingTest, MemoryThatRunsOutIsAReason) {
    // 33,554,432 bytes become 67,108,864 bytes of UTF-16, past the cap of 50,331,648. The file is
    // written before the cap is set, so the string built here does not count against it.
    const QString path = Put(std::string(32 << 20, 'a'));
    const AddressSpaceCap cap(48 << 20);
    const DocumentRead read = ReadDocument(path);
    EXPECT_EQ(read.failure, "not enough memory");
    EXPECT_EQ(read.document.text, "");
}

// Files under /proc report a length of 0 although they have content, so a reader that relied on
// the length would give an empty text.
TEST_F(DocumentReadingTest, ReadsFilesThatReportNoLength) {
    const DocumentRead read = ReadDocument("/proc/self/status");
    EXPECT_EQ(read.failure, std::nullopt);
    EXPECT_TRUE(read.document.text.contains("Name:"));
}

}  // namespace
}  // namespace tavisk
