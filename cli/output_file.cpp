// SPDX-License-Identifier: MIT
#include "cli/output_file.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <utility>

#include "cli/cli_errors.h"
#include "cli/removal_on_signal.h"
#include "core/file_replacement.h"

namespace tavisk {
namespace {

std::string FolderOf(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The descriptor that "/dev/stdout", "/dev/stderr", "/dev/fd/N" or "/proc/self/fd/N" names,
// or -1. Opening such a name anew would start at the file's beginning, lose an append mode and
// fail on a socket; a replace would swap the file behind it. Its own descriptor is written as
// the shell opened it.
int DescriptorNamedBy(const std::string& path) {
    if (path == "/dev/stdout") return STDOUT_FILENO;
    if (path == "/dev/stderr") return STDERR_FILENO;
    for (const std::string_view folder : {"/dev/fd/", "/proc/self/fd/"}) {
        if (!path.starts_with(folder)) continue;
        const char* digits = path.c_str() + folder.size();
        const char* end = path.c_str() + path.size();
        int fd = -1;
        const auto [stop, error] = std::from_chars(digits, end, fd);
        if (error == std::errc() && stop == end && digits != end) return fd;
    }
    return -1;
}

// A socket file is written by connecting to it; open() refuses it.
int ConnectTo(const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path) {
        errno = ENAMETOOLONG;
        return -1;
    }
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        const int reason = errno;
        close(fd);
        errno = reason;
        return -1;
    }
    return fd;
}

}  // namespace

OutputFile::OutputFile(const std::string& path) {
    if (path.empty() || path == "-") {
        fd_ = STDOUT_FILENO;
        name_ = "standard output";
        return;
    }
    name_ = path;
    if (const int fd = DescriptorNamedBy(path); fd >= 0) {
        const int flags = fcntl(fd, F_GETFL);
        if (flags < 0) throw FileErrorFor("write", name_, errno);
        if ((flags & O_ACCMODE) == O_RDONLY) throw FileErrorFor("write", name_, EBADF);
        fd_ = fd;
        return;
    }
    // A link is followed, also one whose file is not there yet: the result goes where the link
    // points, and the link stays as the user made it.
    const FollowedPath followed = FollowLinks(path);
    if (followed.error != 0) throw FileErrorFor("write", name_, followed.error);
    target_ = followed.path;

    // Checked before the work starts, so that a long sort does not end in a refusal; the
    // temporary file itself is made only when writing begins, so that an interrupted run
    // leaves none behind. A file the user may not write is refused too: renaming over it
    // would succeed in a writable folder.
    struct stat existing {};
    const bool exists = stat(target_.c_str(), &existing) == 0;
    if (exists && S_ISDIR(existing.st_mode)) throw FileErrorFor("write", name_, EISDIR);
    if (exists && access(target_.c_str(), W_OK) != 0) throw FileErrorFor("write", name_, errno);
    if (exists && !S_ISREG(existing.st_mode)) {
        way_ = Way::Direct;
        return;
    }
    if (access(FolderOf(target_).c_str(), W_OK | X_OK) != 0) {
        throw FileErrorFor("write", name_, errno);
    }
    way_ = Way::Replace;
}

void OutputFile::Open() {
    if (way_ == Way::Replace) OpenTemporary();
    if (way_ == Way::Direct) OpenDirect();
}

void OutputFile::OpenTemporary() {
    replacement_.emplace(target_);
    if (const int error = replacement_->Open(); error != 0)
        throw FileErrorFor("write", name_, error);
    RemoveOnSignal(replacement_->TemporaryPath());
    replacement_->Reserve(reserve_);
}

// Opened only when the result is ready, as the reader of a FIFO waits for it.
void OutputFile::OpenDirect() {
    struct stat existing {};
    const bool socketFile = stat(target_.c_str(), &existing) == 0 && S_ISSOCK(existing.st_mode);
    fd_ = socketFile ? ConnectTo(target_) : open(target_.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
    if (fd_ < 0) throw FileErrorFor("write", name_, errno);
    ownsFd_ = true;
}

OutputFile::~OutputFile() {
    if (ownsFd_ && fd_ >= 0) close(fd_);
    if (!replacement_) return;
    replacement_.reset();  // removes the temporary file unless it was renamed into place
    KeepOnSignal();
}

void OutputFile::Write(std::string_view bytes) {
    if (fd_ < 0 && !replacement_) Open();
    int error = 0;
    if (replacement_) {
        error = replacement_->Write(bytes);
    } else {
        error = WriteEveryByte(fd_, bytes);
    }
    // The bytes to be written were not there to read: only a mapped input that another program
    // cut short does that (the system tells a write so instead of raising a bus error). The
    // input's fault, not the output's.
    if (error == EFAULT) EndForShortenedInput();
    if (error != 0) throw FileErrorFor("write", name_, error);
}

bool OutputFile::IsTerminal() const { return way_ == Way::Descriptor && isatty(fd_) == 1; }

void OutputFile::Commit() {
    if (way_ == Way::Descriptor) return;
    if (fd_ < 0 && !replacement_) Open();  // an empty result
    if (way_ == Way::Direct) {
        const int fd = std::exchange(fd_, -1);
        if (close(fd) != 0) throw FileErrorFor("write", name_, errno);
        return;
    }
    // Until it is renamed into place, the temporary file stays the signal handler's to remove.
    if (const int error = replacement_->Commit(); error != 0) {
        throw FileErrorFor("write", name_, error);
    }
    KeepOnSignal();
}

}  // namespace tavisk
