// SPDX-License-Identifier: MIT
#include "io/ini_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <optional>
#include <random>
#include <string>

#include "io/document_file.h"
#include "io/document_text.h"
#include "tests/io/non_regular_files.h"
#include "tests/io/qstring_printer.h"

namespace tavisk {
namespace {

// Checks reading and writing single values of a settings file, byte for byte. Each test gets its
// own temporary folder with one settings path in it; Put lays down raw bytes, then ReadIniString
// or WriteIniString runs on them, and the value or the whole file is compared. File contents are
// code page 932 bytes, while section and key names are passed as QString. Tables cover the line
// format, and the later tests cover random bytes, links, folders and files that are not regular.
class IniFileTest : public ::testing::Test {
protected:
    QString Path() const { return dir_.filePath(QStringLiteral("tavisk.ini")); }
    void Put(const std::string& bytes) const {
        ASSERT_EQ(WriteFileAtomically(Path(), bytes).failure, std::nullopt);
    }
    std::string Content() const { return ReadWholeFile(Path()).bytes; }
    // `size` counts the closing NUL, so the default of 511 leaves room for 510 bytes of value. The
    // buffer is filled with '#' and is one byte longer than stated: if no NUL were written, the
    // '#' signs would show up in the result instead of passing for an empty value.
    std::string Read(const QString& section, const QString& key, std::size_t size = 511) const {
        std::string buffer(size + 1, '#');
        ReadIniString(Path(), section, key, buffer.data(), size);
        return buffer.substr(0, buffer.find('\0'));
    }

private:
    QTemporaryDir dir_;
};

// The section and key are UTF-8, as in this source, and become QString in the loop. The file and
// the expected value are raw bytes, so the value is compared before any decoding.
struct ReadCase {
    const char* name;
    std::optional<std::string> file;  // nullopt: no file
    const char* section;
    const char* key;
    std::string value;
};

// A line is cut at its first equals sign, so K=a=b gives a=b. Blanks around the value go first and
// then one matching pair of quotes, so blanks inside the quotes survive. The pair takes two
// characters: a lone quote is not its own partner and stays.
TEST_F(IniFileTest, Reads) {
    const ReadCase cases[] = {
        {"missing file reads empty", std::nullopt, "Data", "XPOS1", ""},
        {"missing section reads empty", "[Other]\r\nXPOS1=5\r\n", "Data", "XPOS1", ""},
        {"missing key reads empty", "[Data]\r\nYPOS1=5\r\n", "Data", "XPOS1", ""},
        {"empty value reads empty", "[Data]\r\nXPOS1=\r\n", "Data", "XPOS1", ""},
        {"names match without regard to case", "[dAtA]\r\nxpos1=120\r\n", "Data", "XPOS1", "120"},
        {"blanks around names and values are ignored", "  [ Data ]  \r\n\tXPOS1 = -120 \t\r\n",
         "Data", "XPOS1", "-120"},
        {"LF alone ends a line too", "[Data]\nXPOS1=1\nYPOS1=2\n", "Data", "YPOS1", "2"},
        {"last line without a break", "[Data]\r\nXPOS1=7", "Data", "XPOS1", "7"},
        {"key of another section is not taken", "[Other]\r\nXPOS1=1\r\n[Data]\r\nXPOS1=2\r\n",
         "Data", "XPOS1", "2"},
        {"key after the section's end is not taken", "[Data]\r\n[Other]\r\nXPOS1=1\r\n", "Data",
         "XPOS1", ""},
        {"first of two equal keys counts", "[Data]\r\nXPOS1=1\r\nxpos1=2\r\n", "Data", "XPOS1",
         "1"},
        {"a value keeps its own equals signs", "[Data]\r\nK=a=b\r\n", "Data", "K", "a=b"},
        {"lines without equals sign are skipped", "[Data]\r\n; note\r\nK=1\r\n", "Data", "K", "1"},
        {"code page 932 names and values", "[\x93\xfa\x96\x7b]\r\n\x83\x4c\x81\x5b=\x83\x41\r\n",
         "日本", "キー", "\x83\x41"},
        {"full-width katakana trail bytes are not folded as letters", "[Data]\r\n\x83\x41=1\r\n",
         "Data", "チ", ""},
        // ED 4E after EE, which it leaves alone: its preferred pair FA 6A would complete EE.
        {"a duplicate code after a lead byte left alone keeps its bytes",
         "[Data]\r\nK=\xee\xed\x4e\r\n", "Data", "K", "\xee\xed\x4e"},
        {"a value in double quotes reads without them", "[Data]\r\nXPOS1=\"1500\"\r\n", "Data",
         "XPOS1", "1500"},
        {"a value in single quotes reads without them", "[Data]\r\nXPOS1='1500'\r\n", "Data",
         "XPOS1", "1500"},
        {"blanks inside the quotes stay", "[Data]\r\nK= \" a b \" \r\n", "Data", "K", " a b "},
        {"a pair of quotes alone reads empty", "[Data]\r\nK=\"\"\r\n", "Data", "K", ""},
        {"only the outer pair goes", "[Data]\r\nK=\"a\"b\"\r\n", "Data", "K", "a\"b"},
        {"an unmatched quote stays", "[Data]\r\nK=\"1500\r\n", "Data", "K", "\"1500"},
        {"quotes of two kinds stay", "[Data]\r\nK=\"1500'\r\n", "Data", "K", "\"1500'"},
        {"a lone quote stays", "[Data]\r\nK=\"\r\n", "Data", "K", "\""},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what the case before left, so that a case without a file really runs without one.
        // The result is not checked, as on the first pass there is nothing to remove.
        QFile::remove(Path());
        if (c.file) Put(*c.file);
        EXPECT_EQ(Read(QString::fromUtf8(c.section), QString::fromUtf8(c.key)), c.value);
    }
}

// A value that is too long is cut at 510 bytes, or one byte earlier where the cut would fall
// inside a double-byte character. In the last case "a" and 255 characters make 511 bytes; byte 510
// is the first half of the last character, so "a" and 254 characters remain, 1 + 508 = 509 bytes.
TEST_F(IniFileTest, CutsToTheBufferWithoutSplittingACharacter) {
    const std::string kana = "\x83\x41";  // ア, two bytes
    std::string fullWidth;
    // 255 characters of two bytes are exactly the 510 bytes that fit.
    for (int i = 0; i < 255; ++i) fullWidth += kana;
    struct CutCase {
        const char* name;
        std::string value;
        std::string expected;
    } cases[] = {
        {"510 bytes fit", std::string(510, 'a'), std::string(510, 'a')},
        {"600 bytes are cut to 510", std::string(600, 'a'), std::string(510, 'a')},
        {"510 bytes of full-width characters fit", fullWidth, fullWidth},
        {"a double-byte character across the end is left out", "a" + fullWidth,
         std::string("a") + fullWidth.substr(0, 508)},
    };
    for (const CutCase& c : cases) {
        SCOPED_TRACE(c.name);
        Put("[Data]\r\nK=" + c.value + "\r\n");
        EXPECT_EQ(Read("Data", "K"), c.expected);
    }
    // The file of the last case is still in place and K has a value, so the empty result comes
    // from the buffer's size and not from a missing key.
    EXPECT_EQ(Read("Data", "K", 1), "") << "room for the NUL only";
}

// `before` and `after` are the bytes of the whole file, with nullopt for no file, so a change to a
// line that was not meant shows up too.
struct WriteCase {
    const char* name;
    std::optional<std::string> before;
    const char* section;
    const char* key;
    const char* value;
    std::string after;
};

// A replaced line takes the key as the caller spells it, xpos1=1 becoming XPOS1=2, while the
// section's header keeps its own spelling. A new key goes after the section's last line that is
// not blank, and a last line without a break gets one before anything is added. Added lines end as
// the file's lines do, and with CR LF in a new file.
TEST_F(IniFileTest, Writes) {
    const WriteCase cases[] = {
        {"first write creates the file and the section", std::nullopt, "Data", "XPOS1", "120",
         "[Data]\r\nXPOS1=120\r\n"},
        {"a new key follows the section's last key", "[Data]\r\nXPOS1=120\r\n", "Data", "YPOS1",
         "-45", "[Data]\r\nXPOS1=120\r\nYPOS1=-45\r\n"},
        {"an existing key is replaced where it stands",
         "; mine\r\n[Data]\r\nXPOS1=1\r\nOther=x\r\n[More]\r\nA=b\r\n", "Data", "XPOS1", "2",
         "; mine\r\n[Data]\r\nXPOS1=2\r\nOther=x\r\n[More]\r\nA=b\r\n"},
        {"names match without regard to case", "[DATA]\r\nxpos1=1\r\n", "Data", "XPOS1", "2",
         "[DATA]\r\nXPOS1=2\r\n"},
        {"a new key goes before the blank line ahead of the next section",
         "[Data]\r\nA=1\r\n\r\n[Next]\r\nB=2\r\n", "Data", "XPOS1", "5",
         "[Data]\r\nA=1\r\nXPOS1=5\r\n\r\n[Next]\r\nB=2\r\n"},
        {"a new section follows a last line without a break", "[Other]\r\nA=1", "Data", "XPOS1",
         "5", "[Other]\r\nA=1\r\n[Data]\r\nXPOS1=5\r\n"},
        {"a file with LF alone keeps LF", "[Data]\nA=1\n", "Data", "XPOS1", "5",
         "[Data]\nA=1\nXPOS1=5\n"},
        {"other lines keep their bytes, invalid ones too", "[Other]\r\nK=\x82\xa0\x80\xff\r\n",
         "Data", "XPOS1", "5", "[Other]\r\nK=\x82\xa0\x80\xff\r\n[Data]\r\nXPOS1=5\r\n"},
        {"values are written in code page 932", std::nullopt, "Data", "K", "アｱ",
         "[Data]\r\nK=\x83\x41\xb1\r\n"},
        {"a duplicate code after a lead byte left alone keeps its bytes",
         "[Other]\r\nK=\xee\xed\x4e\r\n", "Data", "XPOS1", "5",
         "[Other]\r\nK=\xee\xed\x4e\r\n[Data]\r\nXPOS1=5\r\n"},
    };
    for (const WriteCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A write keeps what it finds, so lines left by the case before would turn up in this
        // one's result.
        QFile::remove(Path());
        if (c.before) Put(*c.before);
        const WriteResult written =
            WriteIniString(Path(), QString::fromUtf8(c.section), QString::fromUtf8(c.key),
                           QString::fromUtf8(c.value));
        EXPECT_EQ(written.failure, std::nullopt);
        EXPECT_EQ(Content(), c.after);
    }
}

// The value has an equals sign and inner blanks, which must survive, but no blanks or quotes at
// its ends, which reading would take off. Read gives code page 932 bytes, hence the decoding
// before the comparison.
TEST_F(IniFileTest, WrittenValueReadsBackUnchanged) {
    const QString value = QStringLiteral("日本語 ｶﾅ = 1");
    ASSERT_EQ(WriteIniString(Path(), "Data", "K", value).failure, std::nullopt);
    EXPECT_EQ(FromAnsi(Read("Data", "K")), value);
}

// A settings file of garbage is rewritten when a value is set: every character of it stays.
// Its bytes are drawn mostly from lead bytes and the leads of duplicate codes, and it holds no
// "[", so the value goes into a new section at its end.
TEST_F(IniFileTest, WritingKeepsTheTextOfAGarbageFile) {
    const std::string leads = "\x81\x82\x87\x88\xe0\xea\xed\xee\xf0\xfa\xfc";
    // A fixed seed, so a failing round number leads to the same bytes on the next run.
    std::mt19937 random(3);
    for (int round = 0; round < 100; ++round) {
        // From 0 to 1999 bytes, so an empty file can come up as well.
        std::string garbage(random() % 2000, '\0');
        for (char& byte : garbage) {
            // Three bytes in four come from `leads`; the fourth can have any value, line breaks
            // and equals signs included.
            byte = random() % 4 != 0 ? leads[random() % leads.size()] : static_cast<char>(random());
            if (byte == '[') byte = ']';
        }
        QFile::remove(Path());
        Put(garbage);
        ASSERT_EQ(WriteIniString(Path(), "Data", "XPOS1", "5").failure, std::nullopt);
        // Compares decoded text and not bytes. The garbage may end in a lead byte without its
        // second half, and the line break and section added after it must not change how that byte
        // decodes.
        ASSERT_TRUE(FromAnsi(Content()).startsWith(FromAnsi(garbage))) << "round " << round;
        ASSERT_EQ(Read("Data", "XPOS1"), "5") << "round " << round;
    }
}

// Where a link may be replaced (the user's own settings folder), the new settings file holds
// what the link led to and the new key, and the file it named stays as it was.
TEST_F(IniFileTest, WritingALinkPutsARegularFileInItsPlace) {
    // The target lies in a folder of its own, so the settings folder holds nothing but the link.
    QTemporaryDir elsewhere;
    const QString target = elsewhere.filePath("shared.ini");
    ASSERT_EQ(WriteFileAtomically(target, "[Data]\r\nXPOS1=5\r\n").failure, std::nullopt);
    ASSERT_TRUE(QFile::link(target, Path()));
    // Mode 0710 is unlike what a new file gets under a usual mask, so permissions copied from the
    // target would be noticed below.
    ASSERT_TRUE(QFile::setPermissions(
        target, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ExeGroup));
    // umask gives the current mask only while setting another, so the second call puts the old one
    // back at once.
    const mode_t mask = umask(0);
    umask(mask);

    EXPECT_EQ(WriteIniString(Path(), "Data", "YPOS1", "7").failure, std::nullopt);

    // Has to be checked by itself, because the stat call below follows links and would describe
    // the target if the link were still there.
    EXPECT_FALSE(QFileInfo(Path()).isSymLink());
    struct stat written {};
    ASSERT_EQ(stat(QFile::encodeName(Path()).constData(), &written), 0);
    // 07777 drops the file type bits and keeps the permissions. With a mask of 022 the expected
    // mode is 0644.
    EXPECT_EQ(written.st_mode & 07777, 0666 & ~mask) << "a new file, not the one it named";
    EXPECT_EQ(written.st_uid, geteuid());
    EXPECT_EQ(Content(), "[Data]\r\nXPOS1=5\r\nYPOS1=7\r\n");
    // The target must not have gained YPOS1, which would mean that the write went through the
    // link.
    EXPECT_EQ(ReadWholeFile(target).bytes, "[Data]\r\nXPOS1=5\r\n");
}

TEST_F(IniFileTest, AFileThatCannotBeReadIsNotReplaced) {
    // The folder makes the read fail in a way that differs from a missing file. The write must
    // then report a failure, and not go on as if the settings were empty and replace what stands
    // there.
    ASSERT_TRUE(QDir().mkpath(Path()));  // a folder where the file would be
    EXPECT_NE(WriteIniString(Path(), "Data", "XPOS1", "1").failure, std::nullopt);
    EXPECT_TRUE(QFileInfo(Path()).isDir());
}

// A FIFO would keep the reader waiting for a writer, a device may be endless: such a settings
// file reads as missing, and a write leaves it as it is.
TEST_F(IniFileTest, ASettingsFileThatIsNoRegularFileReadsAsMissingAndIsNeverWritten) {
    const std::string path = Path().toStdString();
    for (const NotARegularFile& kind : kNotRegularFiles) {
        SCOPED_TRACE(kind.name);
        ASSERT_TRUE(kind.MakeAt(path));
        // Set up before the read and the write and asked after both, so it covers an opening of
        // the FIFO by either of them.
        const FifoRelease release(path);
        {
            // 256 MiB for the read and the write only. Reading an endless device to its end would
            // run into this limit instead of taking all memory; the block ends the cap before the
            // checks that follow.
            const AddressSpaceCap cap(256 << 20);
            EXPECT_EQ(Read("Data", "XPOS1"), "");
            EXPECT_NE(WriteIniString(Path(), "Data", "XPOS1", "1").failure, std::nullopt);
        }
        EXPECT_FALSE(release.Released()) << "the settings file was opened as a FIFO";
        // The reported failure alone would not show that the path was left alone: a write that
        // replaces the file would have put a regular one here.
        EXPECT_TRUE(kind.StandsAt(path));
    }
}

}  // namespace
}  // namespace tavisk
