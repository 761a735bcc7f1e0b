// SPDX-License-Identifier: MIT
#include "io/mod_open_save_file.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QStringList>

#include "io/dialog_seam.h"
#include "io/keyboard_back.h"

namespace tavisk::mod_OpenSaveFile {
namespace {

// Qt matches "*.*" only against names that contain a dot; the classic pattern admits every file.
QString QtPatternsOf(const QString& patterns) {
    QStringList converted;
    for (const QString& pattern : patterns.split(u';', Qt::SkipEmptyParts)) {
        const QString trimmed = pattern.trimmed();
        converted << (trimmed == u"*.*" ? QStringLiteral("*") : trimmed);
    }
    return converted.join(u' ');
}

// Qt reads a filter's patterns from the parentheses at the end of its text. Each label gets its
// patterns appended that way, and the dialog is told to hide them, so the label shows exactly as
// given, "(*.*)" included.
QStringList QtNameFiltersOf(const QString& filterList) {
    const QStringList parts = filterList.split(QChar(u'\0'));
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size() && !parts[i].isEmpty(); i += 2) {
        filters << parts[i] + QStringLiteral(" (") + QtPatternsOf(parts[i + 1]) + u')';
    }
    return filters;
}

// The document commands pass the current file's full path as the initial folder: a file stands
// for the folder that holds it.
void StartIn(QFileDialog& dialog, const QString& initialFolder) {
    if (initialFolder.isEmpty()) return;
    const QFileInfo folder(initialFolder);
    dialog.setDirectory(folder.isFile() ? folder.absolutePath() : initialFolder);
}

// Saving under a new name needs no existing file, but it does need an existing folder: a name
// in a folder that is not there is refused in the dialog itself, with the message the dialog
// gives for a folder it cannot find, and the dialog stays open.
class SaveFileDialog : public QFileDialog {
public:
    using QFileDialog::QFileDialog;

    void accept() override {
        const QStringList files = selectedFiles();
        if (!files.isEmpty()) {
            const QFileInfo file(files.first());
            if (!file.isDir() && !file.absoluteDir().exists()) {
                // QFileDialog's own text, so it reads like the dialog's other messages.
                const KeyboardBack back(this);
                QMessageBox::warning(this, windowTitle(),
                                     tr("%1\nDirectory not found.\nPlease verify the correct "
                                        "directory name was given.")
                                         .arg(QDir::toNativeSeparators(file.absolutePath())));
                return;
            }
        }
        QFileDialog::accept();
    }
};

QString RunFileDialog(QFileDialog& dialog, const QString& filter) {
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setNameFilters(QtNameFiltersOf(filter));
    // The name the dialog accepted, as it reports it at that moment: asked afterwards, the
    // dialog may already have moved on from it.
    QString chosen;
    QObject::connect(&dialog, &QFileDialog::fileSelected,
                     [&chosen](const QString& file) { chosen = file; });
    if (dialog.exec() != QDialog::Accepted) return {};
    return QDir::toNativeSeparators(chosen);
}

}  // namespace

QString BuildFilterList() {
    const QStringList texts{QStringLiteral("ﾌｧｲﾙ (*.*)"), QStringLiteral("*.*"),
                            QStringLiteral("すべてのﾌｧｲﾙ (*.*)"), QStringLiteral("*.*")};
    QString list;
    for (const QString& text : texts) list += text + QChar(u'\0');
    return list + QChar(u'\0');
}

QString ShowOpenDialog(QWidget* owner, const QString& filter, const QString& initialFolder) {
    const KeyboardBack back(owner);
    if (const auto& answer = ReplacedDialogAnswers().openFile) {
        return answer(owner, filter, initialFolder);
    }
    QFileDialog dialog(owner, QStringLiteral("ファイルを開く"));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    StartIn(dialog, initialFolder);
    return RunFileDialog(dialog, filter);
}

QString ShowSaveDialog(QWidget* owner, const QString& filter, const QString& initialFolder,
                       const QString& initialFileName) {
    const KeyboardBack back(owner);
    if (const auto& answer = ReplacedDialogAnswers().saveFile) {
        return answer(owner, filter, initialFolder, initialFileName);
    }
    SaveFileDialog dialog(owner, QStringLiteral("ファイルを保存する"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    StartIn(dialog, initialFolder);
    // A full path also moves the dialog to the file's folder.
    if (!initialFileName.isEmpty()) dialog.selectFile(initialFileName);
    return RunFileDialog(dialog, filter);
}

}  // namespace tavisk::mod_OpenSaveFile
