// SPDX-License-Identifier: MIT
// A file that reaches the window from outside: named on the command line, or dragged from a
// file manager and dropped anywhere on the window, the text box and the combo boxes included.
// Text dragged from another program is left to the control under the pointer, as before.
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

#include "io/native_path.h"
#include "ui/frm_main.h"

namespace tavisk {
namespace {

// The first local file of a drag, or an empty text when it carries none (plain text, or only
// remote addresses). Several files dropped at once open the first.
QString FirstLocalFile(const QMimeData* data) {
    if (!data || !data->hasUrls()) return {};
    for (const QUrl& url : data->urls()) {
        // The address carries the name's bytes percent-encoded: they are taken as they are,
        // where toLocalFile would read them as UTF-8.
        if (url.isLocalFile()) {
            const QByteArray bytes =
                QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
            return PathFromNative({bytes.constData(), static_cast<std::size_t>(bytes.size())});
        }
    }
    return {};
}

bool IsDragEvent(QEvent::Type type) {
    return type == QEvent::DragEnter || type == QEvent::DragMove || type == QEvent::Drop;
}

}  // namespace

void FrmMain::OpenFileArgument(const QString& path) {
    // There is no earlier text to go back to, so the history stays empty.
    ReadDocumentFile(AbsolutePathOf(path));
    EnableOverwriteWhenNamed();
}

void FrmMain::OpenDroppedFile(const QString& path) {
    EndCommandWhenMemoryRunsOut([&] {
        TakeSnapshot();
        ReadDocumentFile(AbsolutePathOf(path));
        EnableOverwriteWhenNamed();
    });
    Text1->SetFocus();
}

void FrmMain::AcceptFileDrops() {
    setAcceptDrops(true);
    // The controls that take drops of their own (the text box, the combo boxes' fields) would
    // insert a file's address as text: a filter in front of them opens the file instead.
    Text1->Widget()->installEventFilter(this);
    for (QWidget* control : findChildren<QWidget*>()) {
        if (control->acceptDrops() || Text1->Widget()->isAncestorOf(control))
            control->installEventFilter(this);
    }
}

bool FrmMain::eventFilter(QObject* watched, QEvent* event) {
    if (!IsDragEvent(event->type())) return Form::eventFilter(watched, event);
    auto* drag = static_cast<QDropEvent*>(event);
    const QString path = FirstLocalFile(drag->mimeData());
    if (path.isEmpty()) return Form::eventFilter(watched, event);  // text goes to the control
    drag->acceptProposedAction();
    if (event->type() == QEvent::Drop) OpenDroppedFile(path);
    return true;
}

void FrmMain::dragEnterEvent(QDragEnterEvent* event) {
    if (!FirstLocalFile(event->mimeData()).isEmpty()) event->acceptProposedAction();
}

void FrmMain::dragMoveEvent(QDragMoveEvent* event) {
    if (!FirstLocalFile(event->mimeData()).isEmpty()) event->acceptProposedAction();
}

void FrmMain::dropEvent(QDropEvent* event) {
    const QString path = FirstLocalFile(event->mimeData());
    if (path.isEmpty()) return;
    event->acceptProposedAction();
    OpenDroppedFile(path);
}

}  // namespace tavisk
