// SPDX-License-Identifier: MIT
#include "io/shown_file_name.h"

#include <string_view>

#include "core/quoted_file_name.h"
#include "io/native_path.h"

namespace tavisk {

// The check and the quoting work on the path's native bytes, and a path that needs no escapes
// comes back as the QString given.
QString ShownFileName(const QString& path) {
    const QByteArray bytes = NativePathOf(path);
    const std::string_view name(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    if (!NeedsEscapes(name)) return path;
    return QString::fromStdString(ShellQuoted(name));
}

}  // namespace tavisk
