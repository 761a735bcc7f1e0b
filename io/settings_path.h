// SPDX-License-Identifier: MIT
#pragma once
// Where the settings live: beside the program file, named after it with ".ini", when the file is
// there or that folder can be written; otherwise, and always for a program in a system folder
// (/usr/bin, /usr/local/bin, /bin, /usr/games) even when run by root, or in the user's own
// ~/.local/bin or a folder below it, in the user's configuration folder ($XDG_CONFIG_HOME/tavisk,
// ~/.config/tavisk).
#include <QString>

namespace tavisk {

// `folder` + a separator unless it already ends with one + `programFileName` without its
// extension + ".ini". "/opt/tavisk" and "tavisk" give "/opt/tavisk/tavisk.ini"; the root folder
// "/" gives "/tavisk.ini".
QString SettingsFilePathFor(const QString& folder, const QString& programFileName);

// The file beside the program, `besideProgram`, when it exists or its folder can be written and
// is no system folder and not under ~/.local/bin; else the file of the same name in
// `configFolder`/tavisk.
QString ChooseSettingsFile(const QString& besideProgram, const QString& configFolder);

// The settings file of the running program, worked out afresh on every call.
QString SettingsFilePath();

// The folder that holds the user's configuration files: $XDG_CONFIG_HOME, or ~/.config.
QString UserConfigFolder();

// Whether the settings may be written at `path`. A settings file that is a symbolic link is read
// but never written through: the folder beside the program may be writable by others, and a
// link there would have the window add lines to any file its user may write. Only in the user's
// own `configFolder`/tavisk may the link be replaced by a regular file; anywhere else it is left
// alone, and the window's position is kept for this run only.
bool SettingsFileMayBeWritten(const QString& path, const QString& configFolder);

}  // namespace tavisk
