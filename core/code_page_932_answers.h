// SPDX-License-Identifier: MIT
#pragma once
// ICU's answers (see code_page_932_icu.h), written into a source file when the program is
// built.
#include <cstdint>

namespace tavisk {

extern const std::uint32_t Windows31JDecoded[0x10000];
extern const std::uint16_t Windows31JForms[0x10000];

}  // namespace tavisk
