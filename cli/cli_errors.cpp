// SPDX-License-Identifier: MIT
#include "cli/cli_errors.h"

#include <cstring>

#include "core/quoted_file_name.h"

namespace tavisk {

// Builds the messages of file failures as FileError objects and returns them, so that the caller
// does the throwing; names pass through ShellQuoted first.
FileError FileErrorFor(const char* verb, const std::string& name, int errnoValue) {
    return FileError(std::string("cannot ") + verb + " " + ShellQuoted(name) + ": " +
                     std::strerror(errnoValue));
}

FileError InputCutShortError(const std::string& name) {
    // The reason is fixed text, with no errno value asked for: a file that became shorter is not a
    // failed system call with a code of its own.
    return FileError("cannot read " + ShellQuoted(name) +
                     ": the file was cut short by another program while it was read");
}

}  // namespace tavisk
