// SPDX-License-Identifier: MIT
#pragma once
// Where the result goes: standard output, a file replaced atomically, or something that is not
// a regular file (a device, a FIFO, a socket), written directly.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/file_replacement.h"

namespace tavisk {

class OutputFile {
public:
    // An empty path or "-" is standard output, and so is "/dev/stdout" (or "/dev/fd/N": that
    // descriptor), written as it was opened, in append mode too. A regular file, a link to one,
    // or a path where nothing is yet (also the missing file of a dangling link, which the link
    // then names), is written through a temporary file beside it (same
    // folder, so that the final rename cannot cross file systems); the file at the path is not
    // touched before Commit, and an interrupt removes the temporary file. Anything else that
    // stands at the path is opened and written directly, as it is: a device node is never
    // replaced by a file. Throws FileError when the path cannot be written.
    explicit OutputFile(const std::string& path);
    ~OutputFile();  // removes the temporary file unless committed
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // The result will be about `bytes` long: a file replaced sets that much room aside on its
    // disk when writing begins (FileReplacement::Reserve). Standard output and anything
    // written directly are left as they are.
    void Reserve(std::uint64_t bytes) { reserve_ = bytes; }

    // Throws FileError on a write error.
    void Write(std::string_view bytes);

    // Makes the written bytes the file's content in one step (flushed to disk first), or ends
    // the direct write.
    void Commit();

    // Standard output on a terminal, where a progress line would mix with the result.
    bool IsTerminal() const;
    // Whether what is written is seen at once (standard output, a device, a FIFO), not only
    // after Commit.
    bool ShownAsWritten() const { return way_ != Way::Replace; }

private:
    enum class Way { Descriptor, Replace, Direct };

    void Open();
    void OpenTemporary();
    void OpenDirect();

    Way way_ = Way::Descriptor;
    int fd_ = -1;
    bool ownsFd_ = false;
    std::string name_;    // as given, for messages
    std::string target_;  // the file to replace or write, with symbolic links followed
    std::optional<FileReplacement> replacement_;  // once the temporary file is made
    std::uint64_t reserve_ = 0;
};

}  // namespace tavisk
