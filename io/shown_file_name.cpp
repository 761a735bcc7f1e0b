// SPDX-License-Identifier: MIT
#include "io/shown_file_name.h"

#include <QFile>
#include <string_view>

#include "core/quoted_file_name.h"

namespace tavisk {

QString ShownFileName(const QString& path) {
    const QByteArray bytes = QFile::encodeName(path);
    const std::string_view name(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    if (!NeedsEscapes(name)) return path;
    return QString::fromStdString(ShellQuoted(name));
}

}  // namespace tavisk
