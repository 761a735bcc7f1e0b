// SPDX-License-Identifier: MIT
// The settings file lies beside the test program, which the application object knows. Nothing
// here needs a screen.
#include <gtest/gtest.h>

#include <QCoreApplication>

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
