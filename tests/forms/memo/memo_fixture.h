// Shared set-up of the memo editor tests: the scripted view (its key steps go to the
// window that has the input focus in a dialog), variables fresh.
#pragma once

#include <gtest/gtest.h>

#include "kit/app_window.h"
#include "kit/event_queue.h"
#include "kit/scripted/scripted_view.h"
#include "runtime/settings.h"
#include "runtime/variables.h"

namespace memotest {

class MemoTest : public ::testing::Test {
protected:
    void SetUp() override {
        rt::release_all();
        rt::reset_settings();
        kit::clear_posted_events();
        kit::set_view(&v);
    }
    void TearDown() override {
        kit::set_view(nullptr);
        kit::SETAPPFOCUS(nullptr);
    }

    kit::scripted::ScriptedView v;
};

}  // namespace memotest
