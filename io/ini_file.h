// SPDX-License-Identifier: MIT
#pragma once
// A small INI file reader and writer with the behaviour of the classic profile functions:
// bracketed section names, key=value lines, names matched without regard to case, blanks around
// names and values ignored, every other line of the file kept as it is. The file is text in code
// page 932.
#include <QString>
#include <cstddef>

#include "io/document_file.h"

namespace tavisk {

// Copies the value of `key` in `section` of the file at `path`, in its code page 932 form, into
// `buffer` and ends it with a NUL, cut to fit `size` bytes with that NUL (never inside a
// double-byte character). A value in a pair of double or single quotes comes without them. A
// missing file, section or key gives the empty value. Nothing is written when `size` is 0.
void ReadIniString(const QString& path, const QString& section, const QString& key, char* buffer,
                   std::size_t size);

// Sets `key` in `section` to `value`, creating the file and the section when they are missing.
// The file is replaced atomically; when it cannot be, the result holds the system's reason. A
// symbolic link at `path` is read through and then replaced by a regular file: the file it
// names is never written.
WriteResult WriteIniString(const QString& path, const QString& section, const QString& key,
                           const QString& value);

}  // namespace tavisk
