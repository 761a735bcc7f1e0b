// SPDX-License-Identifier: MIT
#pragma once
// Popup menus and modal dialogs run an event loop of their own until they close. These helpers
// act on such a window while it is open, from inside that loop.
#include <QApplication>
#include <QCursor>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <functional>

namespace tavisk {

// Runs `open`; if it opens a window that `find` then returns, `inside` runs while that window
// is up, and the window is closed after it if it is still open. Says whether such a window
// opened.
inline bool WhileOpen(const std::function<QWidget*()>& find, const std::function<void()>& open,
                      const std::function<void(QWidget&)>& inside) {
    bool opened = false;
    QTimer probe;  // looks from every pass of any event loop that runs until the window is there
    QObject::connect(&probe, &QTimer::timeout, [&] {
        QWidget* window = find();
        if (!window) return;
        probe.stop();
        opened = true;
        inside(*window);
        if (window->isVisible()) window->close();  // a failed test must not hang
    });
    probe.start(0);
    open();
    probe.stop();
    return opened;
}

// A press of `button` at a point of a window, delivered as the window system delivers it. If
// it opens a popup menu, `inside` runs while the menu is up, and the release goes to the menu,
// which holds the pointer then; otherwise it goes to the window. Says whether a popup opened.
inline bool PressOpeningPopup(QWindow* window, QPoint at, Qt::MouseButton button,
                              const std::function<void(QMenu&)>& inside) {
    bool released = false;
    const bool opened =
        WhileOpen([] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); },
                  [&] { QTest::mousePress(window, button, {}, at); },
                  [&](QWidget& popup) {
                      // Where the pointer is: the menu opened there, with its corner under it.
                      QTest::mouseRelease(&popup, button, {}, popup.mapFromGlobal(QCursor::pos()));
                      released = true;
                      inside(static_cast<QMenu&>(popup));
                  });
    if (!released) QTest::mouseRelease(window, button, {}, at);
    return opened;
}

inline bool WhileModalOpen(const std::function<void()>& open,
                           const std::function<void(QWidget&)>& inside) {
    return WhileOpen([] { return QApplication::activeModalWidget(); }, open, inside);
}

// Picks an item of an open popup menu with the mouse.
inline void Pick(QMenu& menu, QAction* item) {
    const QPoint centre = menu.actionGeometry(item).center();
    QTest::mouseMove(&menu, centre);
    QTest::mouseClick(&menu, Qt::LeftButton, {}, centre);
}

}  // namespace tavisk
