// SPDX-License-Identifier: MIT
#include "io/settings_path.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringList>

namespace tavisk {

QString SettingsFilePathFor(const QString& folder, const QString& programFileName) {
    const bool endsWithSeparator = folder.endsWith(u'/') || folder.endsWith(QDir::separator());
    const QString separator = endsWithSeparator ? QString() : QString(QDir::separator());
    return folder + separator + QFileInfo(programFileName).completeBaseName() +
           QStringLiteral(".ini");
}

namespace {

// The folders that programs shared by many are installed into: the system's (/usr/bin and the
// like belong to every user, so a settings file there would be one user's position forced on all
// the others, and root can write there, where a package's files alone should be) and the user's
// own ~/.local/bin, which holds programs, where a data file would surprise its owner.
bool IsProgramInstallFolder(const QString& folder) {
    static const QStringList systemFolders{QStringLiteral("/usr/bin"),
                                           QStringLiteral("/usr/local/bin"), QStringLiteral("/bin"),
                                           QStringLiteral("/usr/games")};
    const QString cleaned = QDir::cleanPath(QDir::fromNativeSeparators(folder));
    if (systemFolders.contains(cleaned)) return true;
    // $HOME is read on every call, as the settings path is worked out afresh each time. The
    // program's own folder comes with its links resolved, so ~/.local/bin is compared resolved
    // too, for a home folder reached through a link.
    const QString userPrograms = QDir::homePath() + QStringLiteral("/.local/bin");
    for (const QString& programs :
         {QDir::cleanPath(userPrograms), QFileInfo(userPrograms).canonicalFilePath()}) {
        if (!programs.isEmpty() && (cleaned == programs || cleaned.startsWith(programs + u'/')))
            return true;
    }
    return false;
}

}  // namespace

QString ChooseSettingsFile(const QString& besideProgram, const QString& configFolder) {
    const QFileInfo beside(besideProgram);
    if (!IsProgramInstallFolder(beside.absolutePath()) &&
        (beside.exists() || QFileInfo(beside.absolutePath()).isWritable()))
        return besideProgram;
    return SettingsFilePathFor(
        QDir::toNativeSeparators(QDir(configFolder).filePath(QStringLiteral("tavisk"))),
        beside.fileName());
}

QString SettingsFilePath() {
    return ChooseSettingsFile(
        SettingsFilePathFor(QDir::toNativeSeparators(QCoreApplication::applicationDirPath()),
                            QFileInfo(QCoreApplication::applicationFilePath()).fileName()),
        UserConfigFolder());
}

QString UserConfigFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
}

bool SettingsFileMayBeWritten(const QString& path, const QString& configFolder) {
    const QFileInfo file(path);
    if (!file.isSymLink()) return true;
    const QString usersOwn = QDir(configFolder).filePath(QStringLiteral("tavisk"));
    return QDir::cleanPath(file.absolutePath()) == QDir::cleanPath(QDir(usersOwn).absolutePath());
}

}  // namespace tavisk
