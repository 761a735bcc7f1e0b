// SPDX-License-Identifier: MIT
#pragma once
// Byte strings written as numbers, for bytes that are no characters of a source file.
#include <initializer_list>
#include <string>

namespace tavisk {

inline std::string Bytes(std::initializer_list<int> values) {
    std::string bytes;
    for (int value : values) bytes += static_cast<char>(value);
    return bytes;
}

}  // namespace tavisk
