// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <optional>
#include <string>

#include "io/document_file.h"
#include "io/leading_number.h"
#include "io/mod_rgn_user_function.h"
#include "io/settings_path.h"
#include "io/window_position.h"
#include "tests/io/qstring_printer.h"

namespace tavisk {
namespace {

using mod_RGN_UserFunction::GetIniValue;
using mod_RGN_UserFunction::SetIniValue;

// The expected paths are built with the native separator because the function adds that one, while
// a folder that already ends in a separator gets no second. Cutting at the last dot turns
// my.tool.exe into my.tool.ini.
TEST(SettingsPath, IsBesideTheProgramAndNamedAfterIt) {
    const QString s(QDir::separator());
    struct {
        const char* name;
        QString folder;
        QString program;
        QString path;
    } cases[] = {
        {"separator added", "/opt/tavisk", "tavisk", "/opt/tavisk" + s + "tavisk.ini"},
        {"root folder gets no doubled separator", "/", "tavisk", "/tavisk.ini"},
        {"folder ending in the native separator", "D:" + s, "tool.exe", "D:" + s + "tool.ini"},
        {"extension replaced", "/apps", "tool.exe", "/apps" + s + "tool.ini"},
        {"only the last extension goes", "/apps", "my.tool.exe", "/apps" + s + "my.tool.ini"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SettingsFilePathFor(c.folder, c.program), c.path);
    }
}

TEST(SettingsPath, LeavesTheProgramFolderOnlyWhenItCannotHoldTheFile) {
    QTemporaryDir program, config;
    const QString besideProgram = program.filePath("tavisk.ini");
    const QString inConfig = QDir::toNativeSeparators(config.filePath("tavisk/tavisk.ini"));
    ASSERT_EQ(ChooseSettingsFile(besideProgram, config.path()), besideProgram)
        << "a folder that can be written";
    // The file has to be written while its folder still allows it; the next line takes the write
    // permission away, leaving an existing file in a folder that takes no new ones.
    ASSERT_EQ(WriteFileAtomically(besideProgram, "[Data]\r\n").failure, std::nullopt);
    QFile::setPermissions(program.path(), QFile::ReadOwner | QFile::ExeOwner);
    EXPECT_EQ(ChooseSettingsFile(besideProgram, config.path()), besideProgram)
        << "the file is there, although its folder cannot be written";
    // Write permission comes back so that the temporary folder can be emptied and removed at the
    // end. The next case does not depend on permissions: its folder "gone" was never made.
    QFile::setPermissions(program.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString missingFolder = program.filePath("gone/tavisk.ini");
    EXPECT_EQ(ChooseSettingsFile(missingFolder, config.path()), inConfig)
        << "a folder that cannot be written";
}

TEST(SettingsPath, NeverLivesInASystemProgramFolder) {
    // Root can write these folders (the tests may run as root); the file still goes per user.
    QTemporaryDir config;
    const QString inConfig = QDir::toNativeSeparators(config.filePath("tavisk/tavisk.ini"));
    for (const char* folder : {"/usr/bin", "/usr/local/bin", "/bin", "/usr/games", "/usr/bin/"}) {
        SCOPED_TRACE(folder);
        EXPECT_EQ(ChooseSettingsFile(QDir(folder).filePath("tavisk.ini"), config.path()), inConfig);
    }
}

TEST(SettingsPath, ALinkIsReplacedOnlyInTheUsersOwnSettingsFolder) {
    QTemporaryDir program, config;
    // Makes both the settings folder and the one below it, since a link can only be created in a
    // folder that exists.
    ASSERT_TRUE(QDir().mkpath(config.filePath("tavisk/below")));
    const QString victim = program.filePath("victim.txt");
    ASSERT_EQ(WriteFileAtomically(victim, "mine\r\n").failure, std::nullopt);
    // Creates the link as a side effect while the table below is being filled, so the links all
    // stand before the loop starts. It uses EXPECT because a fatal assertion cannot be used in a
    // lambda that returns a value.
    const auto linkAt = [&](const QString& path) {
        EXPECT_TRUE(QFile::link(victim, path));
        return path;
    };
    const QString regular = program.filePath("regular.ini");
    ASSERT_EQ(WriteFileAtomically(regular, "[Data]\r\n").failure, std::nullopt);
    // A link passes just when it lies directly in the folder "tavisk" under the configuration
    // folder. One level higher or one level lower is refused, and so is a link beside the program,
    // whereas a regular file or a missing one passes there.
    struct {
        const char* name;
        QString path;
        bool mayBeWritten;
    } cases[] = {
        {"a regular file beside the program", regular, true},
        {"no file yet", program.filePath("none.ini"), true},
        {"a link beside the program", linkAt(program.filePath("tavisk.ini")), false},
        {"a link in the user's own settings folder", linkAt(config.filePath("tavisk/tavisk.ini")),
         true},
        {"a link in the configuration folder itself", linkAt(config.filePath("tavisk.ini")), false},
        {"a link in a folder below the settings folder",
         linkAt(config.filePath("tavisk/below/tavisk.ini")), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SettingsFileMayBeWritten(c.path, config.path()), c.mayBeWritten);
    }
}

// Points $HOME at another folder for as long as it lives.
class HomeFolder {
public:
    // The old value is saved in the initializer list, before the body overwrites the variable.
    explicit HomeFolder(const QString& folder) : saved_(qgetenv("HOME")) {
        qputenv("HOME", QFile::encodeName(folder));
    }
    ~HomeFolder() { qputenv("HOME", saved_); }
    HomeFolder(const HomeFolder&) = delete;
    HomeFolder& operator=(const HomeFolder&) = delete;

private:
    QByteArray saved_;
};

TEST(SettingsPath, NeverLivesAmongTheUsersOwnInstalledPrograms) {
    QTemporaryDir home, config;
    // The link lies next to the temporary home, not in it, so it is not deleted with that folder
    // and the test removes it at the end.
    const QString linkToHome = home.path() + "-link";
    ASSERT_TRUE(QFile::link(home.path(), linkToHome));
    // The folders must exist: a missing folder also sends the file to the configuration folder,
    // which would fail the cases that expect it beside the program and let the others pass for the
    // wrong reason.
    for (const char* folder : {".local/bin/tavisk", ".local/binaries", ".local"})
        ASSERT_TRUE(QDir(home.path()).mkpath(folder));
    const QString inConfig = QDir::toNativeSeparators(config.filePath("tavisk/tavisk.ini"));
    // Folders are compared by whole names and with links resolved: .local/binaries starts with the
    // text .local/bin but is another folder, and a $HOME that is a link still matches the real
    // path. In the last case $HOME is the .local folder itself, so the folder kept free would be
    // .local/.local/bin, and .local/bin counts as an ordinary one.
    struct {
        const char* name;
        QString homeVariable;
        QString programFolder;  // every one of them can be written
        bool inConfigFolder;
    } cases[] = {
        {"~/.local/bin", home.path(), home.filePath(".local/bin"), true},
        {"a folder below ~/.local/bin", home.path(), home.filePath(".local/bin/tavisk"), true},
        {"$HOME set through a link to the home folder", linkToHome, home.filePath(".local/bin"),
         true},
        {"a neighbour whose name begins alike", home.path(), home.filePath(".local/binaries"),
         false},
        {"~/.local itself", home.path(), home.filePath(".local"), false},
        {"the ~/.local/bin of a home other than $HOME", home.filePath(".local"),
         home.filePath(".local/bin"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // It needs a name: an unnamed temporary would put $HOME back before ChooseSettingsFile is
        // called below.
        const HomeFolder homeFolder(c.homeVariable);
        const QString besideProgram = QDir(c.programFolder).filePath("tavisk.ini");
        EXPECT_EQ(ChooseSettingsFile(besideProgram, config.path()),
                  c.inConfigFolder ? inConfig : besideProgram);
    }
    QFile::remove(linkToHome);
}

// Reading stops at the first character that cannot continue the number, and text without a number
// at its very start gives 0, leading blank included. An exponent counts only with digits, so "1e+"
// is 1, and "0x10" ends after its first 0.
TEST(LeadingNumber, ReadsTheNumberAtTheStart) {
    struct {
        const char* text;
        float value;
    } cases[] = {
        {"1200", 1200}, {"-120", -120}, {"+7", 7},         {"12.5", 12.5f}, {".5", 0.5f},
        {"3.", 3},      {"1e3", 1000},  {"2.5E-1", 0.25f}, {"1e", 1},       {"1e+", 1},
        {"12px", 12},   {"12 34", 12},  {"abc", 0},        {"", 0},         {"-", 0},
        {".", 0},       {" 12", 0},     {"--1", 0},        {"1.2.3", 1.2f}, {"0x10", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_FLOAT_EQ(ReadLeadingNumber(QString::fromUtf8(c.text)), c.value);
    }
}

// The difference is first rounded to a whole number, halves going to the even one, then halved
// toward zero. So 114.5 - 100 = 14.5 becomes 14 and gives 7, while -15 gives -7, where rounding
// down would give -8.
TEST(WindowPosition, CentringDropsTheHalfOfAnOddDifference) {
    struct {
        const char* name;
        float screen, window, position;
    } cases[] = {
        {"even difference", 19200, 6540, 6330},
        {"15 gives 7", 115, 100, 7},
        {"window wider than the screen: -15 gives -7", 100, 115, -7},
        {"a half rounds to even first: 14.5 gives 14, halved 7", 114.5f, 100, 7},
        {"15.5 rounds to 16, halved 8", 115.5f, 100, 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CentredPosition(c.screen, c.window), c.position);
    }
}

TEST(WindowPosition, ATitleAreaIsOnAScreenWhenAPieceToTakeHoldOfIsOnOne) {
    // A laptop's screen with a panel at its top, and a larger monitor to its right.
    const QList<QRect> both = {QRect(0, 30, 1920, 1050), QRect(1920, 0, 2560, 1440)};
    const QList<QRect> laptopOnly = {both[0]};
    // What counts is how much of the title lies on a screen. The laptop's right edge is at 1920,
    // so a title from 1888 leaves 32 pixels and passes, and one from 1889 leaves 31 and fails. Its
    // bottom is at 1080, so a title from 1073 shows 7 rows, too few. A title 20 pixels wide passes
    // when its whole width shows.
    struct {
        const char* name;
        QRect title;
        QList<QRect> screens;
        bool onAScreen;
    } cases[] = {
        {"wholly on the laptop", QRect(100, 80, 428, 20), both, true},
        {"wholly on the monitor", QRect(3000, 900, 428, 20), both, true},
        {"on the monitor once it is unplugged", QRect(3000, 900, 428, 20), laptopOnly, false},
        {"across both screens", QRect(1800, 100, 428, 20), both, true},
        {"below the laptop's screen, as saved at half the scale", QRect(400, 1100, 428, 20),
         laptopOnly, false},
        {"under the panel", QRect(100, 5, 428, 20), both, false},
        {"half under the panel: 10 pixels to take", QRect(100, 20, 428, 20), both, true},
        {"32 pixels left at the right edge", QRect(1888, 100, 428, 20), laptopOnly, true},
        {"31 pixels are too few", QRect(1889, 100, 428, 20), laptopOnly, false},
        {"7 rows at the bottom are too few", QRect(100, 1073, 428, 20), laptopOnly, false},
        {"left of every screen", QRect(-500, 100, 428, 20), both, false},
        {"a title narrower than a piece to take, whole on a screen", QRect(10, 100, 20, 20),
         laptopOnly, true},
        {"no screen at all", QRect(100, 80, 428, 20), {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TitleAreaOnAScreen(c.title, c.screens), c.onAScreen);
    }
}

TEST(WindowPosition, TextReadsBackToTheSameValue) {
    EXPECT_EQ(PositionText(1200), "1200");
    EXPECT_EQ(PositionText(-120), "-120");
    EXPECT_EQ(PositionText(0), "0");
    // The comparison is exact, so the text must carry enough digits to give back the same float. A
    // float cannot hold 123456789 and stores 123456792, which is the value that has to survive.
    for (const float twips : {1200.0f, -120.0f, 22.5f, 7.5f, 123456789.0f, -0.125f}) {
        EXPECT_EQ(ReadLeadingNumber(PositionText(twips)), twips) << twips;
    }
}

// The facades work on the settings file of this test program.
class SettingsFileTest : public ::testing::Test {
protected:
    // Removing the file before each test as well clears what an aborted run left behind. When the
    // path is a link, the link goes and its target stays.
    void SetUp() override { QFile::remove(SettingsFilePath()); }
    void TearDown() override { QFile::remove(SettingsFilePath()); }
    static void Put(const std::string& bytes) {
        // A failure here ends Put alone; the calling test carries on.
        ASSERT_EQ(WriteFileAtomically(SettingsFilePath(), bytes).failure, std::nullopt);
    }
};

TEST_F(SettingsFileTest, MissingFileReadsEmptyAndFirstWritesCreateIt) {
    EXPECT_EQ(GetIniValue("Data", "XPOS1"), "");
    SetIniValue("Data", "XPOS1", "1200");
    SetIniValue("Data", "YPOS1", "-120");
    // The first write creates the file and the section, and the second adds its key to that same
    // section instead of opening another.
    EXPECT_EQ(ReadWholeFile(SettingsFilePath()).bytes, "[Data]\r\nXPOS1=1200\r\nYPOS1=-120\r\n");
    EXPECT_EQ(GetIniValue("Data", "XPOS1"), "1200");
    EXPECT_EQ(GetIniValue("Data", "YPOS1"), "-120");
}

// The settings file beside the program may be a link that someone else put there: it is read,
// and the file it names is never written, nor created when it is not there.
TEST_F(SettingsFileTest, ALinkBesideTheProgramIsReadButNeverWrittenThrough) {
    QTemporaryDir elsewhere;
    const QString victim = elsewhere.filePath("victim.txt");
    ASSERT_EQ(WriteFileAtomically(victim, "[Data]\r\nXPOS1=5\r\n").failure, std::nullopt);
    const QString missing = elsewhere.filePath("missing.txt");
    struct {
        const char* name;
        QString target;
        QString read;
        std::optional<std::string> targetAfter;  // nullopt: still not there
    } cases[] = {
        {"a link to a file", victim, "5", "[Data]\r\nXPOS1=5\r\n"},
        {"a dangling link", missing, "", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The link of the case before has to go first, as QFile::link does not replace what is
        // there.
        QFile::remove(SettingsFilePath());
        ASSERT_TRUE(QFile::link(c.target, SettingsFilePath()));
        EXPECT_EQ(GetIniValue("Data", "XPOS1"), c.read);
        SetIniValue("Data", "XPOS1", "1200");
        SetIniValue("Data", "YPOS1", "-120");
        // Replacing the file by a rename would leave the target untouched but turn the link into a
        // regular file, so the link is checked as well as its target.
        EXPECT_TRUE(QFileInfo(SettingsFilePath()).isSymLink());
        EXPECT_EQ(QFileInfo(SettingsFilePath()).symLinkTarget(), c.target);
        if (c.targetAfter) {
            EXPECT_EQ(ReadWholeFile(c.target).bytes, *c.targetAfter);
        } else {
            EXPECT_FALSE(QFileInfo::exists(c.target));
        }
    }
}

TEST_F(SettingsFileTest, ValuesAreCutThenTrimmed) {
    // The order shows in the third case: 509 sevens, a blank and an 8 are 511 bytes. The cut to
    // 510 drops the 8, and trimming then takes the blank, leaving 509. Trimming first would find
    // no blank at the end. The last value is split into two literals because a hex escape would
    // otherwise take the digit 1 after it as its own.
    struct {
        const char* name;
        std::string value;
        QString read;
    } cases[] = {
        {"only blanks read empty", "   ", ""},
        {"longer than 510 bytes is cut to 510", std::string(600, '7'), QString(510, u'7')},
        {"a blank that the cut leaves at the end is trimmed", std::string(509, '7') + " 8",
         QString(509, u'7')},
        {"a full-width space is no blank",
         "\x81\x40"
         "1\x81\x40",
         "　1　"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Put writes the file anew for each case, so no value of an earlier case can be read.
        Put("[Data]\r\nXPOS1=" + c.value + "\r\n");
        EXPECT_EQ(GetIniValue("Data", "XPOS1"), c.read);
    }
}

}  // namespace
}  // namespace tavisk
