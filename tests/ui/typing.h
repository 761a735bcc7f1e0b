// SPDX-License-Identifier: MIT
#pragma once
// Typing any text with real key events; QTest::keyClicks knows only Latin-1 keys.
#include <QString>
#include <QTest>

namespace tavisk {

inline void TypeText(QWidget* widget, const QString& text) {
    for (QChar c : text) {
        if (c.unicode() < 0x80) {
            QTest::keyClick(widget, c.toLatin1());
        } else {
            QTest::sendKeyEvent(QTest::Press, widget, Qt::Key_unknown, QString(c), {});
            QTest::sendKeyEvent(QTest::Release, widget, Qt::Key_unknown, QString(c), {});
        }
    }
}

}  // namespace tavisk
