// Entry point of the headless tests: no QCoreApplication or QApplication is
// ever created, as in the command-line tool and in servers that use the
// controls. This main takes the place of the shared one in zk_test_support
// (the linker takes a library's main only when the program has none).
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
