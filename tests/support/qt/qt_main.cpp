// main() of a test program in the Qt view: the application object with Qt's German texts
// (as the program has them), then the tests.
#include <QApplication>
#include <gtest/gtest.h>

#include "kit/qt/qt_german.h"

int main(int argc, char** argv) {
    // CTest names the platform and its screen; run by hand (or for test discovery) the tests
    // take the offscreen platform on the large screen they are written for. The tests of
    // X11's own clipboard name xcb.
    if (!qgetenv("QT_QPA_PLATFORM").startsWith("offscreen") && qgetenv("QT_QPA_PLATFORM") != "xcb")
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" QOR_TEST_SCREEN);
    QApplication app(argc, argv);
    kit::qt::install_german();  // as the program does
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
