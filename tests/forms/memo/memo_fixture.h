// Shared set-up of the memo editor tests: the scripted view (its key steps go to the
// window that has the input focus in a dialog), the process state as at the program's start.
#pragma once

#include <gtest/gtest.h>

#include "kit/app_window.h"
#include "kit/event_queue.h"
#include "kit/scripted/scripted_view.h"
#include "runtime/settings.h"
#include "runtime/variables.h"
#include "support/process_state.h"

namespace memotest {

class MemoTest : public ::testing::Test {
protected:
    void SetUp() override { kit::set_view(&v); }

    kit::scripted::ScriptedView v;
    test::ProcessState state;
};

}  // namespace memotest
