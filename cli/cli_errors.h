// SPDX-License-Identifier: MIT
#pragma once
// The two kinds of failure of tavisk-lines, each with its own exit status.
#include <stdexcept>
#include <string>

namespace tavisk {

// A bad command, option or value: the message is followed by the usage, exit status 2.
struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A file that cannot be read or written: the file and the system's reason, exit status 1.
struct FileError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// "cannot <verb> '<name>': <the system's reason for errnoValue>", the name quoted as the shell
// would take it, so that a control byte in it never reaches the terminal (ShellQuoted).
FileError FileErrorFor(const char* verb, const std::string& name, int errnoValue);

// "cannot read '<name>': the file was cut short by another program while it was read"
FileError InputCutShortError(const std::string& name);

}  // namespace tavisk
