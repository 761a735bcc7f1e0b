// SPDX-License-Identifier: MIT
// The dialog and window tests run on real widgets, so they need a QApplication (offscreen under
// ctest). Listing the cases, as the build does to hand each one to ctest, needs no screen.
#include <gtest/gtest.h>

#include <QApplication>

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    if (testing::GTEST_FLAG(list_tests)) return RUN_ALL_TESTS();
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
