#include "io/settings_path.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace tavisk {

QString SettingsFilePathFor(const QString& folder, const QString& programFileName) {
    const bool endsWithSeparator = folder.endsWith(u'/') || folder.endsWith(QDir::separator());
    const QString separator = endsWithSeparator ? QString() : QString(QDir::separator());
    return folder + separator + QFileInfo(programFileName).completeBaseName() +
           QStringLiteral(".ini");
}

QString SettingsFilePath() {
    return SettingsFilePathFor(QDir::toNativeSeparators(QCoreApplication::applicationDirPath()),
                               QFileInfo(QCoreApplication::applicationFilePath()).fileName());
}

}  // namespace tavisk
