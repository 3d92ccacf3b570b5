// Shared set-up of the memo editor tests: the scripted view, with key steps going to the
// window that has the input focus (as the window system delivers keys), variables fresh.
#pragma once

#include <gtest/gtest.h>

#include "kit/app_window.h"
#include "kit/event_queue.h"
#include "kit/scripted/scripted_view.h"
#include "runtime/settings.h"
#include "runtime/variables.h"

namespace memotest {

class FocusKeysView : public kit::scripted::ScriptedView {
public:
    std::optional<kit::Event> next_event(double timeout) override {
        auto e = ScriptedView::next_event(timeout);
        if (e && e->code == kit::kEvKeyboard && !e->target) e->target = kit::focus_widget();
        return e;
    }
};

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

    FocusKeysView v;
};

}  // namespace memotest
