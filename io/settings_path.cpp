#include "io/settings_path.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace tavisk {

QString SettingsFilePathFor(const QString& folder, const QString& programFileName) {
    const bool endsWithSeparator = folder.endsWith(u'/') || folder.endsWith(QDir::separator());
    const QString separator = endsWithSeparator ? QString() : QString(QDir::separator());
    return folder + separator + QFileInfo(programFileName).completeBaseName() +
           QStringLiteral(".ini");
}

QString ChooseSettingsFile(const QString& besideProgram, const QString& configFolder) {
    const QFileInfo beside(besideProgram);
    if (beside.exists() || QFileInfo(beside.absolutePath()).isWritable()) return besideProgram;
    return SettingsFilePathFor(
        QDir::toNativeSeparators(QDir(configFolder).filePath(QStringLiteral("tavisk"))),
        beside.fileName());
}

QString SettingsFilePath() {
    return ChooseSettingsFile(
        SettingsFilePathFor(QDir::toNativeSeparators(QCoreApplication::applicationDirPath()),
                            QFileInfo(QCoreApplication::applicationFilePath()).fileName()),
        // $XDG_CONFIG_HOME, or ~/.config when it is not set.
        QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
}

}  // namespace tavisk
