// SPDX-License-Identifier: MIT
#pragma once
// Reading and writing a whole file for the benchmark tools; both throw on failure.
#include <string>
#include <string_view>

namespace tavisk::bench {

std::string ReadWholeFile(const std::string& path);
void WriteWholeFile(const std::string& path, std::string_view bytes);

}  // namespace tavisk::bench
