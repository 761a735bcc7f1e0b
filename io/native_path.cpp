// SPDX-License-Identifier: MIT
#include "io/native_path.h"

#include <unistd.h>

#include <cerrno>
#include <string>

#include "core/utf8.h"
#include "io/document_text.h"

namespace tavisk {

// Converts names between QString and the system's bytes with EncodeUtf8 and DecodeUtf8, and
// completes a relative path with the current folder.
QByteArray NativePathOf(const QString& path) {
    const std::string bytes = EncodeUtf8(Utf16View(path));
    return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

QString PathFromNative(std::string_view bytes) {
    const std::u16string text = DecodeUtf8(bytes);
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

QString AbsolutePathOf(const QString& path) {
    if (path.startsWith(QLatin1Char('/'))) return path;
    std::string folder(256, '\0');
    // ERANGE means the buffer is too small, so it doubles: 256, 512, 1024. On other errors the
    // path comes back still relative.
    while (getcwd(folder.data(), folder.size()) == nullptr) {
        if (errno != ERANGE) return path;
        folder.resize(folder.size() * 2);
    }
    folder.resize(std::char_traits<char>::length(folder.c_str()));
    // The root folder already ends with a slash: "/" and "a" give "/a".
    if (!folder.ends_with('/')) folder += '/';
    return PathFromNative(folder) + path;
}

}  // namespace tavisk
