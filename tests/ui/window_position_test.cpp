// SPDX-License-Identifier: MIT
// The window's position kept in the settings file beside the program: restored while the window
// loads, stored when it closes.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTemporaryDir>
#include <optional>
#include <string>
#include <utility>

#include "io/document_file.h"
#include "io/settings_path.h"
#include "tests/io/non_regular_files.h"
#include "ui/forms/end_program.h"
#include "ui/frm_main.h"

namespace tavisk {
namespace {

// The offscreen screen is 800 x 800 pixels. Before the window is shown its frame is not known,
// so its client area of 428 x 211 pixels is centred: the differences of 5580 and 8835 twips
// give 2790 and 4417, which is 294 pixels down.
constexpr std::pair<float, float> Centred{2790, 4410};

class WindowPositionTest : public testing::Test {
protected:
    void SetUp() override {
        previousEnd_ = forms::SetEndProgramHandler([] {});
        QFile::remove(SettingsFilePath());
    }
    void TearDown() override {
        QFile::remove(SettingsFilePath());
        forms::SetEndProgramHandler(previousEnd_);
    }
    static void PutSettings(const std::string& bytes) {
        ASSERT_EQ(WriteFileAtomically(SettingsFilePath(), bytes).failure, std::nullopt);
    }
    static std::string Settings() { return ReadWholeFile(SettingsFilePath()).bytes; }

    // Closes the window as its close box does, which deletes it.
    static void Close(FrmMain* window) {
        window->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

private:
    forms::EndProgramHandler previousEnd_;
};

TEST_F(WindowPositionTest, LoadPlacesTheWindowFromTheSettingsOrCentresIt) {
    ASSERT_EQ(QGuiApplication::primaryScreen()->size(), QSize(800, 800));
    const std::pair<float, float> centred = Centred;
    struct {
        const char* name;
        std::optional<std::string> settings;
        std::pair<float, float> position;
    } cases[] = {
        {"no settings file: centred", std::nullopt, centred},
        {"stored position", "[Data]\r\nXPOS1=1200\r\nYPOS1=450\r\n", {1200, 450}},
        {"a little left of and above the screen",
         "[Data]\r\nXPOS1=-120\r\nYPOS1=-45\r\n",
         {-120, -45}},
        {"at the right edge with 40 pixels of the title bar on the screen",
         "[Data]\r\nXPOS1=11400\r\nYPOS1=450\r\n",
         {11400, 450}},
        {"right of the screen, as saved on a larger one: centred",
         "[Data]\r\nXPOS1=12000\r\nYPOS1=450\r\n", centred},
        {"below the screen, as saved at a smaller scale: centred",
         "[Data]\r\nXPOS1=1200\r\nYPOS1=12000\r\n", centred},
        {"only 20 pixels of the title bar at the left edge: centred",
         "[Data]\r\nXPOS1=-6120\r\nYPOS1=450\r\n", centred},
        {"the title bar above the screen: centred", "[Data]\r\nXPOS1=1200\r\nYPOS1=-1500\r\n",
         centred},
        {"YPOS1 missing gives a top of 0", "[Data]\r\nXPOS1=1200\r\n", {1200, 0}},
        {"XPOS1 empty: centred", "[Data]\r\nXPOS1=\r\nYPOS1=450\r\n", centred},
        {"XPOS1 missing: centred", "[Data]\r\nYPOS1=450\r\n", centred},
        {"XPOS1 only blanks: centred", "[Data]\r\nXPOS1=   \r\nYPOS1=450\r\n", centred},
        {"XPOS1 not a number gives a left of 0", "[Data]\r\nXPOS1=abc\r\nYPOS1=450\r\n", {0, 450}},
        {"blanks trimmed, text after the number ignored",
         "[data]\r\n xpos1 =  1500px \r\nYPOS1= 30\r\n",
         {1500, 30}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(SettingsFilePath());
        if (c.settings) PutSettings(*c.settings);
        const FrmMain window;
        EXPECT_EQ(window.LeftTwips(), c.position.first);
        EXPECT_EQ(window.TopTwips(), c.position.second);
    }
}

// A FIFO standing as the settings file would keep the window from ever appearing, and a link to
// an endless device would take all memory: the window starts as without a settings file, and
// closing it leaves what stands there as it was.
TEST_F(WindowPositionTest, ASettingsFileThatIsNoRegularFileIsTreatedAsMissing) {
    const std::string path = QFile::encodeName(SettingsFilePath()).toStdString();
    for (const NotARegularFile& kind : kNotRegularFiles) {
        SCOPED_TRACE(kind.name);
        ASSERT_TRUE(kind.MakeAt(path));
        const FifoRelease release(path);
        {
            const AddressSpaceCap cap(256 << 20);
            auto* window = new FrmMain;
            EXPECT_EQ(window->LeftTwips(), Centred.first) << "centred";
            window->show();
            Close(window);
        }
        EXPECT_FALSE(release.Released()) << "the settings file was opened as a FIFO";
        EXPECT_TRUE(kind.StandsAt(path));
    }
}

// The settings file beside the program, a link that someone else may have put there: the window
// starts where the file it names says, and closing the window writes nothing through the link,
// nor makes the file a dangling link names.
TEST_F(WindowPositionTest, ASettingsLinkBesideTheProgramIsReadAndNeverWrittenThrough) {
    QTemporaryDir elsewhere;
    const QString named = elsewhere.filePath("someone's.txt");
    ASSERT_EQ(WriteFileAtomically(named, "[Data]\r\nXPOS1=1200\r\nYPOS1=450\r\n").failure,
              std::nullopt);
    struct {
        const char* name;
        QString target;
        std::pair<float, float> position;
    } cases[] = {
        {"a link to a file", named, {1200, 450}},
        {"a dangling link", elsewhere.filePath("missing.txt"), Centred},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(SettingsFilePath());
        ASSERT_TRUE(QFile::link(c.target, SettingsFilePath()));
        auto* window = new FrmMain;
        EXPECT_EQ(window->LeftTwips(), c.position.first);
        EXPECT_EQ(window->TopTwips(), c.position.second);
        window->show();
        window->MoveTwips(900, 30);
        Close(window);
        EXPECT_TRUE(QFileInfo(SettingsFilePath()).isSymLink());
        EXPECT_EQ(ReadWholeFile(named).bytes, "[Data]\r\nXPOS1=1200\r\nYPOS1=450\r\n");
        EXPECT_FALSE(QFileInfo::exists(elsewhere.filePath("missing.txt")));
    }
}

TEST_F(WindowPositionTest, AnAbsurdStoredNumberDoesNotBreakTheWindow) {
    PutSettings("[Data]\r\nXPOS1=1e30\r\nYPOS1=-1e30\r\n");
    const FrmMain window;
    EXPECT_EQ(window.LeftTwips(), Centred.first) << "far off the screen: centred";
    EXPECT_EQ(window.TopTwips(), Centred.second);
}

TEST_F(WindowPositionTest, ClosingStoresThePositionThatTheNextStartRestores) {
    auto* window = new FrmMain;
    window->show();
    window->MoveTwips(900, -30);  // two pixels above the screen's top: on it still
    Close(window);
    EXPECT_EQ(Settings(), "[Data]\r\nXPOS1=900\r\nYPOS1=-30\r\n");

    QPointer<FrmMain> next = new FrmMain;
    EXPECT_EQ(next->LeftTwips(), 900);
    EXPECT_EQ(next->TopTwips(), -30);
    next->show();
    next->MoveTwips(1500, 30);
    Close(next);
    EXPECT_EQ(Settings(), "[Data]\r\nXPOS1=1500\r\nYPOS1=30\r\n") << "the keys replaced in place";
    EXPECT_TRUE(next.isNull());
}

}  // namespace
}  // namespace tavisk
