// SPDX-License-Identifier: MIT
#include "cli/output_file.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "cli/cli_errors.h"
#include "cli/removal_on_signal.h"

namespace tavisk {
namespace {

// A link is replaced at its target, so that the link itself stays as the user made it.
std::string ResolvedPath(const std::string& path) {
    char resolved[PATH_MAX];
    return realpath(path.c_str(), resolved) != nullptr ? std::string(resolved) : path;
}

std::string FolderOf(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

mode_t NewFileMode() {
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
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
    target_ = ResolvedPath(path);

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
    ownsFd_ = true;
}

void OutputFile::OpenTemporary() {
    std::string temp = FolderOf(target_) + "/." + NameOf(target_) + ".XXXXXX";
    fd_ = mkostemp(temp.data(), O_CLOEXEC);
    if (fd_ < 0) throw FileErrorFor("write", name_, errno);
    tempPath_ = temp;
    RemoveOnSignal(tempPath_);

    // The new file keeps the old one's permissions (and owner, where that is allowed).
    struct stat existing {};
    if (stat(target_.c_str(), &existing) == 0) {
        fchmod(fd_, existing.st_mode & 07777);
        if (fchown(fd_, existing.st_uid, existing.st_gid) != 0) {
            // Only a privileged user may give a file away; the permissions above still hold.
        }
    } else {
        fchmod(fd_, NewFileMode());
    }
}

// Opened only when the result is ready, as the reader of a FIFO waits for it.
void OutputFile::OpenDirect() {
    struct stat existing {};
    const bool socketFile = stat(target_.c_str(), &existing) == 0 && S_ISSOCK(existing.st_mode);
    fd_ = socketFile ? ConnectTo(target_) : open(target_.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
    if (fd_ < 0) throw FileErrorFor("write", name_, errno);
}

OutputFile::~OutputFile() {
    if (ownsFd_ && fd_ >= 0) close(fd_);
    if (tempPath_.empty()) return;
    unlink(tempPath_.c_str());
    KeepOnSignal();
}

void OutputFile::Write(std::string_view bytes) {
    if (fd_ < 0) Open();
    while (!bytes.empty()) {
        const ssize_t written = write(fd_, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            // Kept lines are written from the mapped input where they stand: pages that another
            // program cut off the file are a bad address to write(), where reading them would
            // have raised a bus error.
            if (errno == EFAULT) {
                throw FileError(
                    "the input file was cut short by another program while it was read");
            }
            throw FileErrorFor("write", name_, errno);
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
}

bool OutputFile::IsTerminal() const { return way_ == Way::Descriptor && isatty(fd_) == 1; }

void OutputFile::Commit() {
    if (way_ == Way::Descriptor) return;
    if (fd_ < 0) Open();  // an empty result
    if (way_ == Way::Replace && fsync(fd_) != 0) throw FileErrorFor("write", name_, errno);
    const int fd = fd_;
    fd_ = -1;
    if (close(fd) != 0) throw FileErrorFor("write", name_, errno);
    if (way_ == Way::Direct) return;
    if (rename(tempPath_.c_str(), target_.c_str()) != 0) throw FileErrorFor("write", name_, errno);
    KeepOnSignal();
    tempPath_.clear();

    // Make the rename itself durable; the new content is already on disk.
    const int folder = open(FolderOf(target_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        fsync(folder);
        close(folder);
    }
}

}  // namespace tavisk
