// SPDX-License-Identifier: MIT
#include "core/line_break.h"

#include <gtest/gtest.h>

#include <string_view>

namespace tavisk {
namespace {

// Checks that LF is detected just where an LF occurs without a CR, in UTF-16 and in byte text;
// text with no break, even empty text, falls back to CR LF.
TEST(LineBreakDetection, LfIsTheBreakOnlyOfATextWithAnLfAndNoCr) {
    using namespace std::literals;
    EXPECT_EQ(DetectLineBreak(u"a\nb\n"sv), LineBreak::Lf);
    EXPECT_EQ(DetectLineBreak("a\nb"sv), LineBreak::Lf);
    EXPECT_EQ(DetectLineBreak(u"a\r\nb\n"sv), LineBreak::CrLf) << "one CR keeps CR LF";
    EXPECT_EQ(DetectLineBreak(u"a\rb"sv), LineBreak::CrLf);
    EXPECT_EQ(DetectLineBreak(u"no break"sv), LineBreak::CrLf);
    EXPECT_EQ(DetectLineBreak(u""sv), LineBreak::CrLf);
}

}  // namespace
}  // namespace tavisk
