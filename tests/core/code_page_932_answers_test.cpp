// SPDX-License-Identifier: MIT
// The code page 932 answers compiled into the program are what ICU answers when it is asked
// now: a build against another ICU, or a change to how it is asked, shows here.
#include "core/code_page_932_answers.h"

#include <gtest/gtest.h>

#include <cstddef>

#include "core/code_page_932_icu.h"

namespace tavisk {
namespace {

TEST(CodePage932Answers, AreWhatIcuAnswers) {
    const Windows31JAnswers asked = AskWindows31J();
    ASSERT_EQ(asked.decoded.size(), 0x10000u);
    ASSERT_EQ(asked.forms.size(), 0x10000u);
    for (std::size_t i = 0; i < 0x10000; ++i) {
        ASSERT_EQ(Windows31JDecoded[i], asked.decoded[i]) << "bytes " << std::hex << i;
        ASSERT_EQ(Windows31JForms[i], asked.forms[i]) << "unit " << std::hex << i;
    }
}

// A few answers known by heart, so that the two sides cannot agree on nothing.
TEST(CodePage932Answers, HoldKnownCharacters) {
    EXPECT_EQ(Windows31JDecoded[0x82A0], 2u << 16 | u'あ');
    EXPECT_EQ(Windows31JDecoded[0x4100], 1u << 16 | u'A');
    EXPECT_EQ(Windows31JForms[u'あ'], 0x82A0);
    EXPECT_EQ(Windows31JForms[u'\u301C'], 0x8160);  // a best fit
    EXPECT_EQ(Windows31JForms[0xD800], '?');
}

}  // namespace
}  // namespace tavisk
