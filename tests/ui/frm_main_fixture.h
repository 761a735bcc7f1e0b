// SPDX-License-Identifier: MIT
#pragma once
// A fresh FrmMain for each test, shown offscreen, driven by real mouse and key events.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>
#include <memory>

#include "testing/combo_field.h"
#include "testing/frm_main_probe.h"
#include "tests/ui/typing.h"
#include "ui/forms/end_program.h"
#include "ui/frm_main.h"

namespace tavisk {

class FrmMainTest : public testing::Test {
protected:
    void SetUp() override {
        previousEnd_ = forms::SetEndProgramHandler([this] { ++ended; });
        window = std::make_unique<FrmMain>();
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    void TearDown() override {
        window.reset();
        forms::SetEndProgramHandler(previousEnd_);
    }

    FrmMainProbe Probe() const { return FrmMainProbe(*window); }

    forms::PictureBox& Button(int index) { return *Probe().PicButton()[index]; }

    // A press and a release at the button's centre.
    void Click(int index, Qt::MouseButton button = Qt::LeftButton) {
        QTest::mousePress(&Button(index), button, {}, QPoint(10, 10));
        QTest::mouseRelease(&Button(index), button, {}, QPoint(10, 10));
    }

    // Types into Text1 at its end; "\n" is the Enter key.
    void Type(const QString& text) {
        Probe().Text1()->SetSelStart(Probe().Text1()->Text().size());
        for (QChar c : text) {
            if (c == QLatin1Char('\n'))
                QTest::keyClick(Probe().Text1()->Widget(), Qt::Key_Return);
            else
                TypeText(Probe().Text1()->Widget(), QString(c));
        }
    }

    void TypeSearch(const QString& text) { TypeText(Field(*Probe().Combo1()), text); }

    bool Enabled(int index) { return Button(index).isEnabled(); }

    // Whether the button shows the image of that holder.
    static bool Shows(const forms::PictureBox& button, const forms::PictureBox* holder) {
        return holder && button.Picture().toImage() == holder->Picture().toImage();
    }

    std::unique_ptr<FrmMain> window;
    int ended = 0;

private:
    forms::EndProgramHandler previousEnd_;
};

}  // namespace tavisk
