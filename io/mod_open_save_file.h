// SPDX-License-Identifier: MIT
#pragma once
// The open-file and save-file dialogs of the document commands.
#include <QString>

class QWidget;

namespace tavisk::mod_OpenSaveFile {

// Pairs of display text and pattern, each text ended by a NUL and the list by one more NUL.
QString BuildFilterList();

// The chosen existing file as a native path, or the empty text when the user cancelled.
// An empty `initialFolder` leaves the folder to the dialog.
QString ShowOpenDialog(QWidget* owner, const QString& filter, const QString& initialFolder);

// The chosen path (the dialog asks before an existing file is replaced), or the empty text.
// Note the order: the initial folder comes before the initial file name; either may be empty.
QString ShowSaveDialog(QWidget* owner, const QString& filter, const QString& initialFolder,
                       const QString& initialFileName);

}  // namespace tavisk::mod_OpenSaveFile
