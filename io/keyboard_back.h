// SPDX-License-Identifier: MIT
#pragma once
// Gives the keyboard back to the window that opened a dialog once the dialog is done. Without
// a window manager nothing else does, and the window's keys would wait for a click; a window
// manager gives it back already, and the request changes nothing there.
#include <QPointer>
#include <QWidget>

namespace tavisk {

class KeyboardBack {
public:
    explicit KeyboardBack(QWidget* owner) : owner_(owner ? owner->window() : nullptr) {}
    ~KeyboardBack() {
        if (owner_ && owner_->isVisible()) owner_->activateWindow();
    }
    KeyboardBack(const KeyboardBack&) = delete;
    KeyboardBack& operator=(const KeyboardBack&) = delete;

private:
    QPointer<QWidget> owner_;
};

}  // namespace tavisk
