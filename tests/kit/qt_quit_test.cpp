// SIGTERM (a logout) while the Qt view waits for the user: the view wakes at once, and the
// kit's event wait ends the run as os::QUIT does, the form's focused input written back.
#include <QTest>
#include <gtest/gtest.h>

#include <csignal>

#include "kit/form_runner.h"
#include "kit/qt/qt_form_window.h"
#include "kit_fixture.h"
#include "os/quit_signals.h"
#include "runtime/error.h"
#include "support/qt/qt_fixture.h"

namespace {

class QtQuit : public test::QtFixture {
protected:
    void SetUp() override {
        os::catch_quit_signals();  // before the view, which watches its pipe
        QtFixture::SetUp();
    }
};

TEST_F(QtQuit, ASignalWakesTheWaitingViewAndEndsTheFormWithWhatWasTyped) {
    rt::PUBLIC("name", "     ");
    rt::Array l = rt::array();
    kittest::input(l, "name", 3, 5);
    kittest::exit_button(l, "OK", 0, kit::action::Accept);
    when_waiting([&] {
        QTest::keyClicks(view->top_form()->entry_widget(1), "ab");
        // once the keys are handled and the view waits again (the watchdog fails a view
        // that sleeps on)
        when_waiting([] { std::raise(SIGTERM); });
    });
    EXPECT_THROW(kit::DC_READGUI({l, "T"}), rt::Quit);
    EXPECT_EQ(rt::mvar("name").text(), "ab   ");
    EXPECT_FALSE(os::quit_requested());
}

}  // namespace
