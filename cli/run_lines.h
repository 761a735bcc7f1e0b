#pragma once
// A whole run of tavisk-lines: read, decode, one line command, encode, write.
#include "cli/options.h"

namespace tavisk {

// Throws UsageError or FileError; when it throws, nothing has been written to an output file.
void RunLines(const CliOptions& options);

}  // namespace tavisk
