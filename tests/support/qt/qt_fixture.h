// The fixture of a test in the Qt view: the process state as at the program's start
// (support/process_state.h), and the view under test (qt_steps.h) installed for the
// test's life. A test runs its steps with when_waiting and then the code under test, whose
// loop runs them:
//     class QtKitTest : public test::QtFixture {};
//     TEST_F(QtKitTest, EscClosesTheForm) {
//         when_waiting([&] { QTest::keyClick(view->top_form(), Qt::Key_Escape); });
//         EXPECT_FALSE(kit::DC_READGUI({list, "Titel"}));
//     }
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "kit/event_queue.h"
#include "kit/key_bindings.h"
#include "kit/qt/qt_view.h"
#include "runtime/settings.h"
#include "runtime/variables.h"
#include "support/process_state.h"
#include "support/qt/qt_steps.h"

namespace test {

class QtFixture : public ::testing::Test {
protected:
    void SetUp() override {
        qt = std::make_unique<QtViewUnderTest>();
        view = qt->view.get();
    }
    void TearDown() override { qt.reset(); }

    // Runs f once the view waits for the user and ready holds (QtViewUnderTest::when_waiting).
    void when_waiting(std::function<void()> f, std::function<bool()> ready = [] { return true; }) {
        qt->when_waiting(std::move(f), std::move(ready));
    }

    ProcessState state;
    std::unique_ptr<QtViewUnderTest> qt;
    kit::qt::QtView* view = nullptr;
};

}  // namespace test
