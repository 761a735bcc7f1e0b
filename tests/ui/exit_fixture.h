// SPDX-License-Identifier: MIT
#pragma once
// A shown FrmMain whose ending is recorded: how often the program was ended, and from which
// form's close-request handler the first end came.
#include <gtest/gtest.h>

#include <QFile>
#include <QPointer>
#include <QTest>
#include <vector>

#include "io/mod_rgn_user_function.h"
#include "io/settings_path.h"
#include "testing/frm_main_probe.h"
#include "tests/ui/while_open.h"
#include "ui/forms/end_program.h"
#include "ui/forms/forms_registry.h"
#include "ui/frm_main.h"
#include "ui/frm_menu.h"

namespace tavisk {

// The close-request handlers under way, the innermost last.
inline std::vector<QString>& RunningHandlers() {
    static std::vector<QString> running;
    return running;
}

// Records its close-request handler as running while it runs.
template <typename FormClass>
class Recording : public FormClass {
protected:
    void QueryUnload() override {
        RunningHandlers().push_back(this->Name());
        FormClass::QueryUnload();
        RunningHandlers().pop_back();
    }
};

class ExitTest : public testing::Test {
protected:
    void SetUp() override {
        QFile::remove(SettingsFilePath());
        previousEnd_ = forms::SetEndProgramHandler([this] {
            if (ended++ == 0)
                endedIn = RunningHandlers().empty() ? QString() : RunningHandlers().back();
        });
        window = new Recording<FrmMain>;
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        window->move(100, 60);  // 1500 and 900 twips
    }
    void TearDown() override {
        QFile::remove(SettingsFilePath());
        for (forms::Form* form : forms::OpenForms()) delete form;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        forms::SetEndProgramHandler(previousEnd_);
    }

    // A point of the window's free surface, away from every control.
    static constexpr QPoint FreeSurface{300, 10};

    // The window's place when it was closed, as the settings file holds it.
    static QString StoredPosition() {
        return mod_RGN_UserFunction::GetIniValue(QStringLiteral("Data"), QStringLiteral("XPOS1")) +
               QLatin1Char(',') +
               mod_RGN_UserFunction::GetIniValue(QStringLiteral("Data"), QStringLiteral("YPOS1"));
    }

    FrmMainProbe Probe() const { return FrmMainProbe(*window); }

    // The menu form as a recording one, as if the popup menu had been used before.
    frmMenu& LoadRecordingMenu() { return *new Recording<frmMenu>; }

    QPointer<FrmMain> window;  // unloading the form deletes it
    int ended = 0;
    QString endedIn;  // the form whose handler ended the program first

private:
    forms::EndProgramHandler previousEnd_;
};

}  // namespace tavisk
