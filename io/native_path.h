// SPDX-License-Identifier: MIT
#pragma once
// A file name is bytes. The window holds names as QString, which Qt turns into bytes as UTF-8,
// so that a name that is not valid UTF-8 (code page 932 bytes such as 82 A0) would be lost.
// Here a name's bytes are held losslessly instead, as a document's text holds the bytes it
// cannot read: its valid UTF-8 as characters, every other byte as the code unit U+DC00 + byte.
#include <QByteArray>
#include <QString>
#include <string_view>

namespace tavisk {

// The name's bytes, for the system's calls.
QByteArray NativePathOf(const QString& path);

// The name that the system gave as bytes (a command-line argument, a dropped file's address).
QString PathFromNative(std::string_view bytes);

// The path from the root: a relative one after the current folder, both kept as bytes (where
// QFileInfo would read them as UTF-8).
QString AbsolutePathOf(const QString& path);

}  // namespace tavisk
