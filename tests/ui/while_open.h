#pragma once
// Popup menus and modal dialogs run an event loop of their own until they close. These helpers
// act on such a window while it is open, from inside that loop.
#include <QApplication>
#include <QMenu>
#include <QTimer>
#include <functional>

namespace tavisk {

// Runs `open`; if it opens a window that `find` then returns, `inside` runs while that window
// is up, and the window is closed after it if it is still open. Says whether such a window
// opened.
inline bool WhileOpen(const std::function<QWidget*()>& find, const std::function<void()>& open,
                      const std::function<void(QWidget&)>& inside) {
    bool opened = false;
    QTimer probe;
    probe.setSingleShot(true);
    QObject::connect(&probe, &QTimer::timeout, [&] {
        if (QWidget* window = find()) {
            opened = true;
            inside(*window);
            if (window->isVisible()) window->close();  // a failed test must not hang
        }
    });
    probe.start(0);
    open();
    probe.stop();  // nothing opened: no event loop ran, the probe has not fired
    return opened;
}

inline bool WhilePopupOpen(const std::function<void()>& open,
                           const std::function<void(QMenu&)>& inside) {
    return WhileOpen([] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); }, open,
                     [&](QWidget& popup) { inside(static_cast<QMenu&>(popup)); });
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
