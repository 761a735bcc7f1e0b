// SPDX-License-Identifier: MIT
#pragma once
// A whole run of tavisk-lines: read, decode, one line command, encode, write.
#include "cli/options.h"

namespace tavisk {

// Throws UsageError or FileError; when it throws, an output file that is replaced is untouched
// (a device or FIFO written directly may have had part of the result).
void RunLines(const CliOptions& options);

}  // namespace tavisk
