#pragma once
// Whole-file access for documents and the settings file: read every byte, write through an atomic
// replace so that a failed write never damages the file that was there.
#include <QString>
#include <string>

namespace tavisk {

struct FileBytes {
    std::string bytes;
    QString failure;  // empty when the file was read; else the system's reason
};

FileBytes ReadWholeFile(const QString& path);

// Writes `bytes` to a temporary file beside `path` and renames it over `path` once everything is
// on disk. Returns the system's reason on failure (the file at `path` is then untouched), or the
// empty text.
QString WriteFileAtomically(const QString& path, const std::string& bytes);

}  // namespace tavisk
