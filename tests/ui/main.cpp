// The window tests run on real widgets, so they need a QApplication (offscreen under ctest).
#include <gtest/gtest.h>

#include <QApplication>

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    if (testing::GTEST_FLAG(list_tests)) return RUN_ALL_TESTS();  // listing needs no screen
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
