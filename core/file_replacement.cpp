// SPDX-License-Identifier: MIT
#include "core/file_replacement.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <utility>

namespace tavisk {
namespace {

// As many links as the system itself follows in one path.
constexpr int MaxLinksFollowed = 40;

std::string FolderOf(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string LinkText(const std::string& link, int& error) {
    std::string text(256, '\0');
    for (;;) {
        const ssize_t length = readlink(link.c_str(), text.data(), text.size());
        if (length < 0) {
            error = errno;
            return {};
        }
        if (static_cast<std::size_t>(length) < text.size()) {
            text.resize(static_cast<std::size_t>(length));
            return text;
        }
        text.resize(text.size() * 2);
    }
}

mode_t NewFileMode() {
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

}  // namespace

FollowedPath FollowLinks(const std::string& path) {
    FollowedPath followed{path, 0};
    for (int links = 0;; ++links) {
        struct stat node {};
        if (lstat(followed.path.c_str(), &node) != 0 || !S_ISLNK(node.st_mode)) return followed;
        if (links == MaxLinksFollowed) {
            followed.error = ELOOP;
            return followed;
        }
        const std::string text = LinkText(followed.path, followed.error);
        if (followed.error != 0) return followed;
        followed.path = text.starts_with('/') ? text : FolderOf(followed.path) + "/" + text;
    }
}

int WriteEveryByte(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return 0;
}

FileReplacement::FileReplacement(std::string target) : target_(std::move(target)) {}

FileReplacement::~FileReplacement() {
    if (fd_ >= 0) close(fd_);
    if (!temporary_.empty()) unlink(temporary_.c_str());
}

int FileReplacement::Open() {
    std::string temporary = FolderOf(target_) + "/." + NameOf(target_) + ".XXXXXX";
    fd_ = mkostemp(temporary.data(), O_CLOEXEC);
    if (fd_ < 0) return errno;
    temporary_ = std::move(temporary);
    return 0;
}

void FileReplacement::Reserve(std::uint64_t bytes) {
    if (fd_ < 0 || bytes == 0) return;
    // The size is kept, so that what stands in the file is only ever what was written. A call
    // that fails may still have set some room aside, which Commit gives back as well.
    fallocate(fd_, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(bytes));
    reserved_ = true;
}

int FileReplacement::Write(std::string_view bytes) { return WriteEveryByte(fd_, bytes); }

// A cut at the content's own size frees the room set aside past its end.
int FileReplacement::GiveBackReserve() {
    if (!reserved_) return 0;
    struct stat content {};
    if (fstat(fd_, &content) != 0 || ftruncate(fd_, content.st_size) != 0) return errno;
    reserved_ = false;
    return 0;
}

int FileReplacement::Commit() {
    if (const int error = GiveBackReserve(); error != 0) return error;
    // A link stands at the target only when the link itself is replaced (a settings file):
    // the file it named is not the one replaced, and the new file is a new one of the user's.
    struct stat old {};
    if (lstat(target_.c_str(), &old) == 0 && !S_ISLNK(old.st_mode)) {
        if (fchown(fd_, old.st_uid, old.st_gid) != 0 && fchown(fd_, -1, old.st_gid) != 0) {
            // Neither the owner nor the group may be given: the file stays the user's.
        }
        if (fchmod(fd_, old.st_mode & 07777) != 0) return errno;
    } else if (fchmod(fd_, NewFileMode()) != 0) {
        return errno;
    }
    if (fsync(fd_) != 0) return errno;
    const int fd = std::exchange(fd_, -1);
    if (close(fd) != 0) return errno;
    if (rename(temporary_.c_str(), target_.c_str()) != 0) return errno;
    temporary_.clear();
    // Makes the rename itself durable; the new content is already on disk.
    const int folder = open(FolderOf(target_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        fsync(folder);
        close(folder);
    }
    return 0;
}

}  // namespace tavisk
