#pragma once
// Where the result goes: standard output, or a file replaced atomically.
#include <string>
#include <string_view>

namespace tavisk {

class OutputFile {
public:
    // An empty path or "-" is standard output. Any other path is written through a temporary
    // file beside it (same folder, so that the final rename cannot cross file systems); the
    // file at the path is not touched before Commit. Throws FileError when the path cannot be
    // written.
    explicit OutputFile(const std::string& path);
    ~OutputFile();  // removes the temporary file unless committed
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Throws FileError on a write error.
    void Write(std::string_view bytes);

    // Makes the written bytes the file's content in one step (flushed to disk first).
    void Commit();

    // Standard output on a terminal, where a progress line would mix with the result.
    bool IsTerminal() const;

private:
    void OpenTemporary();

    bool toStdout_ = true;
    int fd_ = -1;
    std::string name_;      // as given, for messages
    std::string target_;    // the file to replace, with symbolic links resolved
    std::string tempPath_;  // empty once committed or removed
};

}  // namespace tavisk
