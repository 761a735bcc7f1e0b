// SPDX-License-Identifier: MIT
#include "cli/background_writer.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace tavisk {
namespace {

// Every piece handed over is written once, in the order handed, and the caller gets an empty
// string back each time.
TEST(BackgroundWriter, WritesEveryPieceInTheOrderHanded) {
    std::string written;
    BackgroundWriter writer([&](std::string_view piece) { written += piece; });
    std::string expected;
    std::string piece;
    for (int k = 0; k < 1000; ++k) {
        piece += std::to_string(k) + ",";
        expected += piece;
        writer.Hand(piece);
        EXPECT_TRUE(piece.empty());
    }
    writer.Finish();
    EXPECT_EQ(written, expected);
}

// A write that fails (a full disk) is thrown to the caller, by the next hand-over or by
// Finish, and nothing after it is written.
TEST(BackgroundWriter, AFailedWriteIsThrownToTheCaller) {
    std::string written;
    BackgroundWriter writer([&](std::string_view piece) {
        if (piece == "full") throw std::runtime_error("No space left on device");
        written += piece;
    });
    std::string piece = "a";
    writer.Hand(piece);
    piece = "full";
    writer.Hand(piece);
    const auto handOnUntilItThrows = [&] {
        for (int k = 0; k < 1000; ++k) {
            piece = "after";
            writer.Hand(piece);
        }
        writer.Finish();
    };
    EXPECT_THROW(handOnUntilItThrows(), std::runtime_error);
    EXPECT_EQ(written, "a");
}

}  // namespace
}  // namespace tavisk
