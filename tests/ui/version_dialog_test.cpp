// SPDX-License-Identifier: MIT
// The version dialog: its look, and how it opens from the popup menu and closes.
#include <QFontInfo>
#include <QScreen>
#include <QWindow>

#include "tests/ui/exit_fixture.h"
#include "ui/forms/system_colors.h"
#include "ui/frm_version.h"
#include "ui/program_icon.h"

namespace tavisk {
namespace {

// These tests check the version dialog in two ways: built directly for its size, fonts, icon and
// painting, or opened from the main window's popup menu for its behaviour while modal and after
// closing. The second way goes through WithVersionDialog, which nests the helpers for popups and
// modal windows, so the callback runs inside the dialog's own event loop. Images are converted to
// one pixel format before they are compared, because images that look alike may be stored
// differently.
QImage AsImage(const QIcon& icon) {
    return icon.pixmap(ProgramIconSize).toImage().convertToFormat(QImage::Format_ARGB32);
}

TEST(VersionDialog, IsAFixedDialogOfItsOwnSize) {
    frm_Version dialog;
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("バージョン情報"));
    EXPECT_EQ(dialog.Name(), QStringLiteral("frm_Version"));
    // At 15 twips to the pixel, 3945 / 15 = 263 and 1125 / 15 = 75.
    EXPECT_EQ(dialog.size(), QSize(263, 75)) << "3945 x 1125 twips";
    EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize()) << "not resizable";
    const Qt::WindowFlags flags = dialog.windowFlags();
    // The window type is a value within the masked bits, not a single flag, so it has to be
    // compared as a whole.
    EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::Dialog) << "no taskbar entry";
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
}

TEST(VersionDialog, PlacesItsControlsAtTheirDesignPlaces) {
    frm_Version dialog;
    struct Case {
        const char* name;
        QWidget* control;
        QRect pixels;
    };
    // Label1 starts at 62 and is 15 high, so it would end at 77, two pixels below the dialog's
    // height of 75.
    const Case cases[] = {
        {"Image1", dialog.Image1, {12, 14, 32, 32}},
        {"Label3", dialog.Label3, {56, 12, 113, 19}},
        {"Label2", dialog.Label2, {101, 35, 101, 19}},
        {"Label1, cut by the bottom edge", dialog.Label1, {52, 62, 185, 15}},
        {"Command1", dialog.Command1, {205, 8, 53, 23}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.control->geometry(), c.pixels);
    }
    EXPECT_EQ(dialog.Label3->text(), QStringLiteral("Tavisk"));
    EXPECT_EQ(dialog.Label2->text(), QStringLiteral("Version 1.0.0"));
    EXPECT_FALSE(dialog.Label1->text().isEmpty());
    EXPECT_EQ(dialog.Command1->text(), QStringLiteral("OK"));
    EXPECT_TRUE(dialog.Command1->isDefault());
}

TEST(VersionDialog, WritesNameAndVersionInTheirSerifFonts) {
    frm_Version dialog;
    // QFontInfo describes the font that was really matched, not the one asked for, so a missing
    // font shows up here. Either of two families is accepted.
    const QFontInfo name(dialog.Label3->font());
    EXPECT_TRUE(name.family() == QStringLiteral("ＭＳ Ｐ明朝") ||
                name.family() == QStringLiteral("IPAPMincho"))
        << name.family().toStdString();
    // The size is read from the requested font. At 96 DPI, 14.25 points are 19 pixels, and the
    // 9.75 of Label2 are 13.
    EXPECT_DOUBLE_EQ(dialog.Label3->font().pointSizeF(), 14.25);
    EXPECT_TRUE(name.bold());
    const QFontInfo version(dialog.Label2->font());
    EXPECT_TRUE(version.family() == QStringLiteral("Times New Roman") ||
                version.family() == QStringLiteral("Liberation Serif"))
        << version.family().toStdString();
    EXPECT_DOUBLE_EQ(dialog.Label2->font().pointSizeF(), 9.75);
    EXPECT_TRUE(version.bold());
}

TEST(VersionDialog, ShowsTheProgramIconAsTheMainWindowDoes) {
    frm_Version dialog;
    const QImage icon = ProgramIconImage().convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(icon.size(), QSize(32, 32));
    // Asked of the unconverted image, since the ARGB32 copy has no colour table to count.
    EXPECT_LE(ProgramIconImage().colorCount(), 16);
    EXPECT_EQ(dialog.Image1->pixmap().toImage().convertToFormat(QImage::Format_ARGB32), icon);
    FrmMain window;
    EXPECT_EQ(AsImage(window.windowIcon()), icon);
}

TEST(VersionDialog, DrawsAnEtchedSeparatorAcrossItsWidth) {
    frm_Version dialog;
    // grab() paints the dialog into a pixmap without showing it.
    const QImage shot = dialog.grab().toImage();
    const QColor white(255, 255, 255);
    const QColor dark = dialog.palette().color(QPalette::WindowText);
    // The first column, one inside and the last, 262 in a width of 263, so a line that stops short
    // of either edge fails.
    for (int x : {0, 30, 262}) {
        SCOPED_TRACE(x);
        // The row above must still be plain face colour, which fixes where the separator begins:
        // 870 / 15 = 58.
        EXPECT_EQ(shot.pixelColor(x, 57), forms::ButtonFaceColor());
        EXPECT_EQ(shot.pixelColor(x, 58), white) << "the white line at 870 twips";
        EXPECT_EQ(shot.pixelColor(x, 59), dark) << "the double dark line at 885 twips";
        EXPECT_EQ(shot.pixelColor(x, 60), dark);
    }
}

using VersionDialogFromMenu = ExitTest;

// Opens the version dialog from the popup menu and runs `inside` while it is up.
void WithVersionDialog(QWidget& window, QPoint freeSurface,
                       const std::function<void(frm_Version&)>& inside) {
    // The calls are nested because each window runs its own loop. The popup's callback picks the
    // menu item, and that pick is expected to open the dialog, which the inner helper finds from a
    // timer. The helper closes the dialog if the callback leaves it open.
    ASSERT_TRUE(
        PressOpeningPopup(window.windowHandle(), freeSurface, Qt::RightButton, [&](QMenu& popup) {
            auto& menu = *qobject_cast<frmMenu*>(forms::FindOpenForm(QStringLiteral("frmMenu")));
            const bool shown = WhileModalOpen([&] { Pick(popup, menu.mver); },
                                              [&](QWidget& modal) {
                                                  auto* dialog = qobject_cast<frm_Version*>(&modal);
                                                  // A failed assertion returns only from this lambda.
                                                  // The helper still closes the window, so the test
                                                  // goes on instead of hanging.
                                                  ASSERT_NE(dialog, nullptr);
                                                  inside(*dialog);
                                              });
            EXPECT_TRUE(shown);
        }));
}

TEST_F(VersionDialogFromMenu, OpensCentredAndModalAndEnterClosesIt) {
    // A QPointer becomes null when its object is deleted, so it can be asked about the dialog
    // afterwards without touching freed memory.
    QPointer<frm_Version> shown;
    WithVersionDialog(*window, FreeSurface, [&](frm_Version& dialog) {
        shown = &dialog;
        EXPECT_EQ(dialog.windowModality(), Qt::ApplicationModal);
        EXPECT_EQ(forms::OpenForms().back(), &dialog) << "opened last";
        const QPoint screenCentre = dialog.screen()->geometry().center();
        // The distance adds both axes, so 3 pixels across and 3 down are still accepted.
        EXPECT_LE((dialog.geometry().center() - screenCentre).manhattanLength(), 6);
        // Without an active window there is no focus widget, and the keys below would have no
        // receiver.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
        ASSERT_EQ(QApplication::focusWidget(), dialog.Command1)
            << QApplication::focusWidget()->metaObject()->className();
        // Escape has to come before Return, which closes the dialog. A plain QDialog would close
        // on Escape.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        EXPECT_TRUE(dialog.isVisible()) << "Esc does not close the dialog";
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_FALSE(dialog.isVisible());
    });
    EXPECT_EQ(forms::FindOpenForm(QStringLiteral("frm_Version")), nullptr);
    // Deferred deletions wait for an event loop to deliver them, so they are delivered by hand
    // before checking that the dialog is gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(shown.isNull()) << "the closed dialog is gone";
    EXPECT_EQ(ended, 0);
    EXPECT_TRUE(window->isVisible());
}

TEST_F(VersionDialogFromMenu, IsMadeAfreshEachTime) {
    QPointer<frm_Version> first;
    WithVersionDialog(*window, FreeSurface, [&](frm_Version& dialog) {
        first = &dialog;
        // Marks this instance: a dialog that was kept and shown again would still carry the
        // changed text.
        dialog.Command1->setText(QStringLiteral("changed"));
        QTest::mouseClick(dialog.Command1, Qt::LeftButton);
    });
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());
    WithVersionDialog(*window, FreeSurface, [&](frm_Version& dialog) {
        EXPECT_EQ(dialog.Command1->text(), QStringLiteral("OK"));
        dialog.close();  // the close box
    });
    EXPECT_EQ(forms::FindOpenForm(QStringLiteral("frm_Version")), nullptr);
    EXPECT_EQ(ended, 0);
}

TEST_F(VersionDialogFromMenu, GivesTheKeyboardBackToTheMainWindowWhenItCloses) {
    // Nothing else does without a window manager: the window's keys would wait for a click.
    WithVersionDialog(*window, FreeSurface, [&](frm_Version& dialog) {
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    });
    // Activation arrives as an event after the dialog has closed, so it is waited for before the
    // focus is read.
    EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
    EXPECT_EQ(QApplication::focusWidget(), FrmMainProbe(*window).Text1()->Widget());
}

TEST_F(VersionDialogFromMenu, StandsOverTheMainWindowWithoutAMinimiseButton) {
    // A transient of the main window: a window manager that still offers to minimise it
    // minimises the two together, so the main window is never left blocked by a hidden dialog.
    WithVersionDialog(*window, FreeSurface, [&](frm_Version& dialog) {
        // A widget has a window handle only once its native window exists, and the next check
        // dereferences it.
        ASSERT_NE(dialog.windowHandle(), nullptr);
        EXPECT_EQ(dialog.windowHandle()->transientParent(), window->windowHandle());
        EXPECT_FALSE(dialog.windowFlags() & Qt::WindowMinimizeButtonHint);
        EXPECT_FALSE(dialog.windowFlags() & Qt::WindowMaximizeButtonHint);
        dialog.close();
    });
}

TEST_F(VersionDialogFromMenu, KeepsTheMainWindowFromInputWhileOpen) {
    WithVersionDialog(*window, FreeSurface, [&](frm_Version& dialog) {
        // The modal dialog blocks the press, so no popup may open. The callback runs only if one
        // does, and closes it so that the test fails rather than waits.
        EXPECT_FALSE(PressOpeningPopup(window->windowHandle(), FreeSurface, Qt::RightButton,
                                       [](QMenu& menu) { menu.close(); }));
        dialog.close();
    });
}

}  // namespace
}  // namespace tavisk
