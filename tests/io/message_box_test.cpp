// SPDX-License-Identifier: MIT
// The question before a save that would lose characters, as the user sees and answers it.
#include "io/message_box.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>

#include "tests/io/qstring_printer.h"

namespace tavisk {
namespace {

// Runs `act` on the message box that the next call opens, from inside its event loop.
void WhenTheQuestionShows(std::function<void(QMessageBox&)> act) {
    // AskLossySave returns only once its box is answered, so the answer has to be queued before
    // the call is made. The zero timer fires when the box's event loop runs. `act` is captured by
    // copy, since this function has returned by then.
    QTimer::singleShot(0, [act] {
        QMessageBox* box = nullptr;
        // A failed assertion leaves just this lambda, so `act` is never run on a null box.
        ASSERT_TRUE(QTest::qWaitFor([&] {
            box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            return box != nullptr;
        }));
        act(*box);
    });
}

// The text must match exactly. Null means that the box has no such button, which the tests also
// use as an answer in itself.
QAbstractButton* ButtonNamed(QMessageBox& box, const QString& text) {
    for (QAbstractButton* button : box.buttons())
        if (button->text() == text) return button;
    return nullptr;
}

TEST(LossySaveQuestion, OffersToSaveAsItIsAsUtf8OrNot) {
    struct {
        const char* name;
        std::function<void(QMessageBox&)> answer;
        LossySaveChoice choice;
    } cases[] = {
        {"as it is", [](QMessageBox& box) { ButtonNamed(box, "このまま保存")->click(); },
         LossySaveChoice::SaveAsItIs},
        {"as UTF-8", [](QMessageBox& box) { ButtonNamed(box, "UTF-8 で保存")->click(); },
         LossySaveChoice::SaveAsUtf8},
        {"cancelled", [](QMessageBox& box) { box.button(QMessageBox::Cancel)->click(); },
         LossySaveChoice::Cancel},
        {"Esc", [](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Escape); },
         LossySaveChoice::Cancel},
        {"Enter takes the default", [](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Return); },
         LossySaveChoice::SaveAsItIs},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QString text;
        int buttons = 0;
        // The lambda may capture locals by reference because it runs inside the AskLossySave call
        // below, while they still live. Text and button count are copied out before the answer
        // closes the box.
        WhenTheQuestionShows([&](QMessageBox& box) {
            text = box.text();
            buttons = static_cast<int>(box.buttons().size());
            EXPECT_NE(ButtonNamed(box, "このまま保存"), nullptr);
            EXPECT_NE(ButtonNamed(box, "UTF-8 で保存"), nullptr);
            EXPECT_EQ(box.defaultButton(), ButtonNamed(box, "このまま保存"));
            c.answer(box);
        });
        EXPECT_EQ(AskLossySave(nullptr, QStringLiteral("2 文字は…"), true), c.choice);
        EXPECT_EQ(text, "2 文字は…");
        EXPECT_EQ(buttons, 3);
    }
}

TEST(LossySaveQuestion, OffersNoUtf8WhereUtf8WouldNotKeepEverything) {
    QStringList buttons;
    WhenTheQuestionShows([&](QMessageBox& box) {
        for (QAbstractButton* button : box.buttons()) buttons << button->text();
        box.button(QMessageBox::Cancel)->click();
    });
    // With false as the last argument two buttons remain, the one that saves as it is and Cancel,
    // against three in the test above.
    EXPECT_EQ(AskLossySave(nullptr, QStringLiteral("3 文字は…"), false), LossySaveChoice::Cancel);
    EXPECT_EQ(buttons.size(), 2);
    EXPECT_TRUE(buttons.contains("このまま保存"));
    EXPECT_FALSE(buttons.contains("UTF-8 で保存"));
}

}  // namespace
}  // namespace tavisk
