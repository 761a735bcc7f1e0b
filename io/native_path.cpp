// SPDX-License-Identifier: MIT
#include "io/native_path.h"

#include <string>

#include "core/utf8.h"
#include "io/document_text.h"

namespace tavisk {

QByteArray NativePathOf(const QString& path) {
    const std::string bytes = EncodeUtf8(Utf16View(path));
    return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

QString PathFromNative(std::string_view bytes) {
    const std::u16string text = DecodeUtf8(bytes);
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace tavisk
