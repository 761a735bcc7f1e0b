// SPDX-License-Identifier: MIT
#pragma once
// What ICU's "windows-31j" converter answers for every pair of bytes and every code unit: the
// source of the code page 932 tables. The build asks it once and compiles the answers into the
// program (see code_page_932_answers.h), so that a run never waits for ICU to be asked 130,000
// times; a test asks again and compares.
#include <cstdint>
#include <vector>

namespace tavisk {

struct Windows31JAnswers {
    // What the bytes b0 b1 begin with, at index b0 * 256 + b1, in the layout of
    // CodePage932::decoded.
    std::vector<std::uint32_t> decoded;
    // The form of every code unit: one byte, or the lead byte above the trail byte; "?" for a
    // unit without one.
    std::vector<std::uint16_t> forms;
};

Windows31JAnswers AskWindows31J();

}  // namespace tavisk
