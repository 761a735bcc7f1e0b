// SPDX-License-Identifier: MIT
#pragma once
// The texts that tavisk-lines prints about itself.
#include <string_view>

namespace tavisk {

// The four synopsis lines, printed after every usage error.
std::string_view UsageText();

// Everything about the commands, options, input, output and exit status.
std::string_view HelpText();

// "tavisk-lines <version>", then the copyright and the licence
std::string_view VersionText();

}  // namespace tavisk
