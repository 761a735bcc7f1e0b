// SPDX-License-Identifier: MIT
#pragma once
// The wait cursor for as long as a command works (RAII).
#include <QApplication>

namespace tavisk::forms {

class WaitCursor {
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

}  // namespace tavisk::forms
