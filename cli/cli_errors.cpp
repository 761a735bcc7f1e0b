// SPDX-License-Identifier: MIT
#include "cli/cli_errors.h"

#include <cstring>

namespace tavisk {

FileError FileErrorFor(const char* verb, const std::string& name, int errnoValue) {
    return FileError(std::string("cannot ") + verb + " '" + name +
                     "': " + std::strerror(errnoValue));
}

}  // namespace tavisk
