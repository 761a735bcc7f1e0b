#include "io/document_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QLocale>
#include <QSaveFile>
#include <algorithm>
#include <cerrno>
#include <new>

namespace tavisk {
namespace {

QString SystemReason(int errnoValue) { return qt_error_string(errnoValue); }

// Something stands at `path` and it is not a regular file (links followed).
bool IsSomethingElse(const QByteArray& path) {
    struct stat info {};
    return stat(path.constData(), &info) == 0 && !S_ISREG(info.st_mode);
}

// Reads from `fd` until its end, at most MaxFileSize bytes. Files of the system's special
// folders report a length of 0, and a file may grow while it is read: what follows the reported
// length is taken too.
FileBytes ReadToEnd(int fd, qint64 reportedSize) {
    FileBytes result;
    std::string& bytes = result.bytes;
    bytes.resize(static_cast<std::size_t>(reportedSize) + 1);  // + 1: a quick look for more
    std::size_t filled = 0;
    for (;;) {
        if (filled == bytes.size()) {
            if (bytes.size() > static_cast<std::size_t>(MaxFileSize)) {
                return {{}, TooLargeReason()};
            }
            bytes.resize(std::min<std::size_t>(bytes.size() * 2 + 4096,
                                               static_cast<std::size_t>(MaxFileSize) + 1));
        }
        const ssize_t got = read(fd, bytes.data() + filled, bytes.size() - filled);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return {{}, SystemReason(errno)};
        if (got == 0) break;
        filled += static_cast<std::size_t>(got);
    }
    if (filled > static_cast<std::size_t>(MaxFileSize)) return {{}, TooLargeReason()};
    bytes.resize(filled);
    return result;
}

}  // namespace

QString NotARegularFileReason() { return QStringLiteral("not a regular file"); }

QString TooLargeReason() {
    return QStringLiteral("larger than the %1 bytes that can be opened")
        .arg(QLocale(QLocale::English).toString(MaxFileSize));
}

QString NotEnoughMemoryReason() { return QStringLiteral("not enough memory"); }

FileBytes ReadWholeFile(const QString& path) {
    const QByteArray native = QFile::encodeName(path);
    // Looked at before it is opened: opening a FIFO waits for a writer, and opening a device
    // may already do something.
    struct stat info {};
    if (stat(native.constData(), &info) != 0) return {{}, SystemReason(errno)};
    if (!S_ISREG(info.st_mode)) return {{}, NotARegularFileReason()};
    // Non-blocking in case something else has taken the file's place in the meantime.
    const int fd = open(native.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return {{}, SystemReason(errno)};
    FileBytes result;
    if (fstat(fd, &info) != 0) {
        result.failure = SystemReason(errno);
    } else if (!S_ISREG(info.st_mode)) {
        result.failure = NotARegularFileReason();
    } else if (info.st_size > MaxFileSize) {
        result.failure = TooLargeReason();
    } else {
        try {
            result = ReadToEnd(fd, info.st_size);
        } catch (const std::bad_alloc&) {
            result = {{}, NotEnoughMemoryReason()};
        }
    }
    close(fd);
    return result;
}

WriteResult WriteFileAtomically(const QString& path, const std::string& bytes) {
    if (IsSomethingElse(QFile::encodeName(path))) return {NotARegularFileReason()};
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return {file.errorString()};
    if (file.write(bytes.data(), static_cast<qint64>(bytes.size())) !=
        static_cast<qint64>(bytes.size())) {
        const QString reason = file.errorString();
        file.cancelWriting();
        return {reason};
    }
    if (!file.commit()) return {file.errorString()};
    return {};
}

}  // namespace tavisk
