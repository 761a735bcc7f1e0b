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

// The folders that the system's packages install programs into. They belong to every user, so
// a settings file there would be one user's position forced on all the others (and root can
// write there, where a package's files alone should be).
bool IsSystemProgramFolder(const QString& folder) {
    static const QStringList systemFolders{QStringLiteral("/usr/bin"),
                                           QStringLiteral("/usr/local/bin"), QStringLiteral("/bin"),
                                           QStringLiteral("/usr/games")};
    return systemFolders.contains(QDir::cleanPath(QDir::fromNativeSeparators(folder)));
}

}  // namespace

QString ChooseSettingsFile(const QString& besideProgram, const QString& configFolder) {
    const QFileInfo beside(besideProgram);
    if (!IsSystemProgramFolder(beside.absolutePath()) &&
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
