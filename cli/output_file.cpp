#include "cli/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "cli/cli_errors.h"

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

}  // namespace

OutputFile::OutputFile(const std::string& path) {
    if (path.empty() || path == "-") {
        fd_ = STDOUT_FILENO;
        name_ = "standard output";
        return;
    }
    toStdout_ = false;
    name_ = path;
    target_ = ResolvedPath(path);

    // Checked before the work starts, so that a long sort does not end in a refusal; the
    // temporary file itself is made only when writing begins, so that an interrupted run
    // leaves none behind. A file the user may not write is refused too: renaming over it
    // would succeed in a writable folder.
    struct stat existing {};
    const bool exists = stat(target_.c_str(), &existing) == 0;
    if (exists && S_ISDIR(existing.st_mode)) throw FileErrorFor("write", name_, EISDIR);
    if (exists && access(target_.c_str(), W_OK) != 0) throw FileErrorFor("write", name_, errno);
    if (access(FolderOf(target_).c_str(), W_OK | X_OK) != 0) {
        throw FileErrorFor("write", name_, errno);
    }
}

void OutputFile::OpenTemporary() {
    std::string temp = FolderOf(target_) + "/." + NameOf(target_) + ".XXXXXX";
    fd_ = mkostemp(temp.data(), O_CLOEXEC);
    if (fd_ < 0) throw FileErrorFor("write", name_, errno);
    tempPath_ = temp;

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

OutputFile::~OutputFile() {
    if (tempPath_.empty()) return;
    if (fd_ >= 0) close(fd_);
    unlink(tempPath_.c_str());
}

void OutputFile::Write(std::string_view bytes) {
    if (fd_ < 0) OpenTemporary();
    while (!bytes.empty()) {
        const ssize_t written = write(fd_, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            throw FileErrorFor("write", name_, errno);
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
}

bool OutputFile::IsTerminal() const { return toStdout_ && isatty(STDOUT_FILENO) == 1; }

void OutputFile::Commit() {
    if (toStdout_) return;
    if (fd_ < 0) OpenTemporary();  // an empty result
    if (fsync(fd_) != 0) throw FileErrorFor("write", name_, errno);
    const int fd = fd_;
    fd_ = -1;
    if (close(fd) != 0) throw FileErrorFor("write", name_, errno);
    if (rename(tempPath_.c_str(), target_.c_str()) != 0) throw FileErrorFor("write", name_, errno);
    tempPath_.clear();

    // Make the rename itself durable; the new content is already on disk.
    const int folder = open(FolderOf(target_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        fsync(folder);
        close(folder);
    }
}

}  // namespace tavisk
