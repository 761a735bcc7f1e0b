#pragma once
// Where the settings live: beside the program file, named after it with ".ini".
#include <QString>

namespace tavisk {

// `folder` + a separator unless it already ends with one + `programFileName` without its
// extension + ".ini". "/opt/tavisk" and "tavisk" give "/opt/tavisk/tavisk.ini"; the root folder
// "/" gives "/tavisk.ini".
QString SettingsFilePathFor(const QString& folder, const QString& programFileName);

// The settings file of the running program, worked out afresh on every call.
QString SettingsFilePath();

}  // namespace tavisk
