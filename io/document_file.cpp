// SPDX-License-Identifier: MIT
#include "io/document_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QLocale>
#include <algorithm>
#include <cerrno>
#include <memory>
#include <new>

#include "core/file_replacement.h"
#include "io/native_path.h"

namespace tavisk {
namespace {

// A settings file is read in one block.
constexpr std::size_t WholeFileBlockSize = 64 << 10;

QString SystemReason(int errnoValue) { return qt_error_string(errnoValue); }

// Something stands at `path` and it is not a regular file (links followed).
bool IsSomethingElse(const QByteArray& path) {
    struct stat info {};
    return stat(path.constData(), &info) == 0 && !S_ISREG(info.st_mode);
}

}  // namespace

QString NotARegularFileReason() { return QStringLiteral("not a regular file"); }

QString TooLargeReason() {
    return QStringLiteral("larger than the %1 bytes that can be opened")
        .arg(QLocale(QLocale::English).toString(MaxFileSize));
}

QString NotEnoughMemoryReason() { return QStringLiteral("not enough memory"); }

FileBytes ReadWholeFile(const QString& path) {
    const OpenedFile file(path);
    if (file.Failure()) return {{}, file.Failure()};
    FileBytes result;
    try {
        result.bytes.reserve(static_cast<std::size_t>(file.ReportedSize()));
        result.failure = file.ReadInBlocks(
            WholeFileBlockSize, [&](std::string_view block) { result.bytes.append(block); });
    } catch (const std::bad_alloc&) {
        result.failure = NotEnoughMemoryReason();
    }
    if (result.failure) result.bytes.clear();
    return result;
}

OpenedFile::OpenedFile(const QString& path) {
    const QByteArray native = NativePathOf(path);
    // Looked at before it is opened: opening a FIFO waits for a writer, and opening a device
    // may already do something.
    struct stat info {};
    if (stat(native.constData(), &info) != 0) {
        failure_ = SystemReason(errno);
        return;
    }
    if (!S_ISREG(info.st_mode)) {
        failure_ = NotARegularFileReason();
        return;
    }
    // Non-blocking in case something else has taken the file's place in the meantime.
    fd_ = open(native.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd_ < 0) {
        failure_ = SystemReason(errno);
    } else if (fstat(fd_, &info) != 0) {
        failure_ = SystemReason(errno);
    } else if (!S_ISREG(info.st_mode)) {
        failure_ = NotARegularFileReason();
    } else if (info.st_size > MaxFileSize) {
        failure_ = TooLargeReason();
    } else {
        reportedSize_ = info.st_size;
    }
}

OpenedFile::~OpenedFile() {
    if (fd_ >= 0) close(fd_);
}

std::optional<QString> OpenedFile::ReadInBlocks(
    std::size_t blockSize, const std::function<void(std::string_view)>& take) const {
    if (failure_) return failure_;
    if (lseek(fd_, 0, SEEK_SET) != 0) return SystemReason(errno);
    // No block needs more room than the most that is ever read: MaxFileSize bytes and one more,
    // which tells that the file is too large.
    const std::size_t size =
        std::min<std::size_t>(blockSize, static_cast<std::size_t>(MaxFileSize) + 1);
    const std::unique_ptr<char[]> block(new char[size]);
    std::size_t total = 0;
    for (;;) {
        const ssize_t got = read(fd_, block.get(), size);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return SystemReason(errno);
        if (got == 0) return std::nullopt;
        total += static_cast<std::size_t>(got);
        if (total > static_cast<std::size_t>(MaxFileSize)) return TooLargeReason();
        take(std::string_view(block.get(), static_cast<std::size_t>(got)));
    }
}

WriteResult WriteFileAtomically(const QString& path, const std::string& bytes, AtALink atALink) {
    const QByteArray native = NativePathOf(path);
    if (IsSomethingElse(native)) return {NotARegularFileReason()};
    FollowedPath target{native.toStdString(), 0};
    if (atALink == AtALink::FollowIt) target = FollowLinks(target.path);
    if (target.error != 0) return {SystemReason(target.error)};
    FileReplacement replacement(target.path);
    int error = replacement.Open();
    if (error == 0) error = replacement.Write(bytes);
    if (error == 0) error = replacement.Commit();
    if (error != 0) return {SystemReason(error)};
    return {};
}

}  // namespace tavisk
