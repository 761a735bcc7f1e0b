// SPDX-License-Identifier: MIT
#include "io/mod_rgn_proc.h"

#include <QDir>
#include <QFileInfo>
#include <string>

#include "io/document_text.h"
#include "io/ini_file.h"
#include "io/settings_path.h"

namespace tavisk::mod_RGN_Proc {

QString ProfileRead(const QString& section, const QString& key) {
    // A buffer of 512 spaces, of which the read may fill 511 bytes with the value and its NUL.
    std::string buffer(512, ' ');
    ReadIniString(SettingsFilePath(), section, key, buffer.data(), 511);
    const std::size_t end = buffer.find('\0');
    if (end == std::string::npos) return {};
    QString value = FromAnsi(std::string_view(buffer).substr(0, end));
    qsizetype first = 0;
    while (first < value.size() && value[first] == u' ') ++first;
    qsizetype last = value.size();
    while (last > first && value[last - 1] == u' ') --last;
    return value.mid(first, last - first);
}

void ProfileWrite(const QString& section, const QString& key, const QString& value) {
    const QString path = SettingsFilePath();
    if (!SettingsFileMayBeWritten(path, UserConfigFolder())) return;
    // The user's configuration folder may not exist yet; the program's own folder always does.
    QDir().mkpath(QFileInfo(path).absolutePath());
    (void)WriteIniString(path, section, key, value);  // the next start finds the older values
}

}  // namespace tavisk::mod_RGN_Proc
