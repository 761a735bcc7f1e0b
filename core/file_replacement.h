// SPDX-License-Identifier: MIT
#pragma once
// A file's content replaced in one step: written to a temporary file beside it, flushed to disk
// and renamed over it, so that the file is either as it was or wholly new. Errors are errno
// values, for each program to word in its own messages.
#include <cstdint>
#include <string>
#include <string_view>

namespace tavisk {

// The path that writing to `path` means: a symbolic link is followed to the file it names,
// through a chain of links, also when that file is not there yet (a dangling link: the file is
// created where the link points, and the link stays). A relative link is read from the link's
// folder. The path itself when it is no link. The error is ELOOP after 40 links, or what
// reading a link gave.
struct FollowedPath {
    std::string path;
    int error = 0;
};
FollowedPath FollowLinks(const std::string& path);

// Writes all of `bytes` to `fd`, on after a short write or an interrupted call. 0, or the errno
// of the failure.
int WriteEveryByte(int fd, std::string_view bytes);

class FileReplacement {
public:
    // Nothing is made yet; `target` is the file to replace, with any link already followed.
    explicit FileReplacement(std::string target);
    ~FileReplacement();  // removes the temporary file unless committed
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;

    // Makes the temporary file, readable and writable by its owner alone until Commit. 0 or
    // the errno of the failure.
    int Open();
    const std::string& TemporaryPath() const { return temporary_; }

    // Sets aside room on the disk for about `bytes` bytes of content, where the file system
    // can: writing into room set aside costs the system far less than finding room a page at
    // a time. The file's size stays that of what is written, and Commit gives back what the
    // content did not fill. Nothing is reported: where no room is set aside (a full disk, a
    // file system without the call), the writes find their own and report what they meet.
    void Reserve(std::uint64_t bytes);

    // 0, or the errno of the failure (WriteEveryByte).
    int Write(std::string_view bytes);

    // Flushes the new content to disk, gives it the old file's owner and group where the
    // process may (root may give a file away; another user only to a group of their own),
    // then its permissions, set-user-ID, set-group-ID and sticky bits included (a change of
    // owner clears them, so they come last; a new file, or one in place of a link, gets 0666
    // less the umask and stays the user's), and renames
    // it over the target. Room set aside beyond the content is given back first. 0, or the errno of
    // the failure: the target is then as it was.
    int Commit();

private:
    int GiveBackReserve();

    std::string target_;
    std::string temporary_;  // empty once renamed or removed
    int fd_ = -1;
    bool reserved_ = false;
};

}  // namespace tavisk
