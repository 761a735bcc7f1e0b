// SPDX-License-Identifier: MIT
#pragma once
// Names for the rows of a parameterised test, made from each row's own description, so that a
// failing row names the case it shows instead of the bytes of its parameter.
#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace tavisk {

// The row's description as a test name: "lone CR stays" -> "lone_CR_stays".
template <typename Row>
std::string RowName(const testing::TestParamInfo<Row>& info) {
    std::string name;
    for (const char c : std::string(info.param.name)) {
        if (std::isalnum(static_cast<unsigned char>(c)))
            name += c;
        else if (!name.empty() && name.back() != '_')
            name += '_';
    }
    return name;
}

}  // namespace tavisk
