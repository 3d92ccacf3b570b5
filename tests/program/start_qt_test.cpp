// The whole start under the Qt view (QT_QPA_PLATFORM=offscreen): the main window with its
// title and the start screen are on screen; Esc on the start screen ends the run.
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include "dbf/xbase.h"
#include "frame/installation.h"
#include "kit/app_window.h"
#include "kit/qt/qt_form_window.h"
#include "kit/qt/qt_view.h"
#include "os/error_handler.h"
#include "program/appsys_main.h"
#include "runtime/text.h"
#include "support/qt_steps.h"

namespace {

class StartQt : public test::Installation {
protected:
    std::unique_ptr<kit::qt::QtView> qt;

    void SetUp() override {
        test::Installation::SetUp();
        device_table();
        qt = std::make_unique<kit::qt::QtView>();
        kit::set_view(qt.get());
    }
    void TearDown() override {
        kit::set_view(nullptr);
        qt.reset();
        test::Installation::TearDown();
    }
};

TEST_F(StartQt, ShowsTheMainWindowAndTheStartScreenAndEndsOnEsc) {
    QString title, main_title;
    bool main_visible = false;
    test::Steps steps;
    // Once the start screen waits for the user.
    steps.when([&] { return qt->waiting() && qt->top_form(); }, [&] {
        auto* f = qt->top_form();
        ASSERT_NE(f, nullptr);
        title = f->windowTitle();
        auto app = kit::SETAPPWINDOW();
        if (QWidget* w = app ? qt->widget_of(*app) : nullptr) {
            main_title = w->windowTitle();
            main_visible = w->isVisible();
        }
        QTest::keyClick(f, Qt::Key_Escape);
    });
    int code = os::run_program([] {
        program::APPSYS();
        program::MAIN();
    });
    EXPECT_EQ(code, 0);
    EXPECT_EQ(title.toStdString(), "QOR Service - Anlagenerfassung  ");
    EXPECT_EQ(main_title.size(), 157);
    EXPECT_TRUE(main_title.contains("QOR Anlagenerfassung"));
    EXPECT_TRUE(main_visible);
}

}  // namespace

int main(int argc, char** argv) {
    // Offscreen, on the screen the test runner names (its size in a configuration file).
    if (!qgetenv("QT_QPA_PLATFORM").startsWith("offscreen")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
