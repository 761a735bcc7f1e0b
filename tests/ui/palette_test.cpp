// SPDX-License-Identifier: MIT
// The forms' colours stay readable under any desktop palette: every caption against what lies
// behind it has a contrast of at least 4.5:1, under a light and a dark palette alike.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <cmath>
#include <memory>
#include <utility>

#include "testing/frm_main_probe.h"
#include "ui/forms/end_program.h"
#include "ui/forms/system_colors.h"
#include "ui/frm_main.h"
#include "ui/frm_version.h"

namespace tavisk {
namespace {

// The relative luminance of a colour, from its linearised sRGB channels.
double Luminance(const QColor& color) {
    const auto linear = [](double channel) {
        return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(color.redF()) + 0.7152 * linear(color.greenF()) +
           0.0722 * linear(color.blueF());
}

double Contrast(const QColor& a, const QColor& b) {
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// A dark desktop palette in the manner of the usual dark colour schemes.
QPalette DarkPalette() {
    const QColor face(53, 53, 53), field(42, 42, 42), text(240, 240, 240);
    const std::pair<QPalette::ColorRole, QColor> roles[] = {
        {QPalette::Window, face},
        {QPalette::WindowText, text},
        {QPalette::Base, field},
        {QPalette::AlternateBase, face},
        {QPalette::Text, text},
        {QPalette::Button, face},
        {QPalette::ButtonText, text},
        {QPalette::Light, QColor(90, 90, 90)},
        {QPalette::Dark, QColor(20, 20, 20)},
        {QPalette::Highlight, QColor(42, 130, 218)},
        {QPalette::HighlightedText, Qt::black},
    };
    QPalette dark;
    for (const auto& [role, color] : roles) dark.setColor(role, color);
    return dark;
}

// A light one, built from its button colour as Qt does for the desktops it knows.
QPalette LightPalette() { return QPalette(QColor(239, 239, 239)); }

struct Caption {
    QString name;
    QColor text, behind;
};

// What each caption is drawn in and what it is drawn on: a label on its parent's face, a push
// button's text on its face, a field's text on its field.
std::vector<Caption> Captions(QWidget& form) {
    std::vector<Caption> captions;
    for (QLabel* label : form.findChildren<QLabel*>()) {
        if (label->text().isEmpty()) continue;  // the picture of the version dialog
        const QWidget* parent = label->parentWidget();
        captions.push_back({label->text(), label->palette().color(label->foregroundRole()),
                            parent->palette().color(parent->backgroundRole())});
    }
    for (QPushButton* button : form.findChildren<QPushButton*>()) {
        captions.push_back({button->text(), button->palette().color(QPalette::ButtonText),
                            button->palette().color(QPalette::Button)});
    }
    return captions;
}

class PaletteTest : public testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        previousEnd_ = forms::SetEndProgramHandler([] {});
        previousPalette_ = QApplication::palette();
        QApplication::setPalette(std::string(GetParam()) == "dark" ? DarkPalette()
                                                                   : LightPalette());
    }
    void TearDown() override {
        QApplication::setPalette(previousPalette_);
        forms::SetEndProgramHandler(previousEnd_);
    }

    static void ExpectReadable(QWidget& form) {
        const std::vector<Caption> captions = Captions(form);
        ASSERT_FALSE(captions.empty());
        for (const Caption& c : captions) {
            SCOPED_TRACE(c.name.toStdString());
            EXPECT_GE(Contrast(c.text, c.behind), 4.5);
        }
    }

private:
    QPalette previousPalette_;
    forms::EndProgramHandler previousEnd_;
};

TEST_P(PaletteTest, EveryCaptionOfTheMainWindowIsReadable) {
    auto window = std::make_unique<FrmMain>();
    ExpectReadable(*window);
    const FrmMainProbe probe(*window);
    for (QWidget* field :
         {probe.Text1()->Widget(), probe.Combo1()->Widget(), probe.Combo2()->Widget()}) {
        SCOPED_TRACE(field->metaObject()->className());
        EXPECT_GE(Contrast(field->palette().color(QPalette::Text),
                           field->palette().color(QPalette::Base)),
                  4.5);
        EXPECT_GE(Contrast(field->palette().color(QPalette::ButtonText),
                           field->palette().color(QPalette::Button)),
                  4.5);
    }
}

TEST_P(PaletteTest, EveryCaptionOfTheVersionDialogIsReadable) {
    auto dialog = std::make_unique<frm_Version>();
    ExpectReadable(*dialog);
}

TEST_P(PaletteTest, TheFaceStaysTheClassicGrey) {
    auto window = std::make_unique<FrmMain>();
    EXPECT_EQ(forms::ButtonFaceColor(), QColor(0xD6, 0xD3, 0xCE));
    EXPECT_EQ(window->palette().color(QPalette::Window), forms::ButtonFaceColor());
    EXPECT_EQ(FrmMainProbe(*window).Label1()->palette().color(QPalette::WindowText),
              QColor(0, 0, 0));
}

INSTANTIATE_TEST_SUITE_P(DesktopPalettes, PaletteTest, testing::Values("light", "dark"));

}  // namespace
}  // namespace tavisk
