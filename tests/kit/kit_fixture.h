// Shared set-up of the kit tests: the scripted view installed, variables and bindings
// fresh, and small builders for the entries the system's forms use.
#pragma once

#include <gtest/gtest.h>

#include "kit/data_link.h"
#include "kit/entry.h"
#include "kit/event_queue.h"
#include "kit/form_runner.h"
#include "kit/key_bindings.h"
#include "kit/keys.h"
#include "kit/scripted/scripted_view.h"
#include "runtime/settings.h"
#include "runtime/text.h"
#include "runtime/variables.h"

namespace kittest {

// Variables, settings, key bindings and posted events as at the program's start.
inline void fresh_state() {
    rt::release_all();
    rt::reset_settings();
    kit::clear_key_bindings();
    kit::clear_posted_events();
}

class KitTest : public ::testing::Test {
protected:
    void SetUp() override {
        fresh_state();
        kit::set_view(&v);
    }
    void TearDown() override { kit::set_view(nullptr); }

    kit::scripted::ScriptedView v;
};

inline void text(const rt::Array& l, const rt::Value& caption, double row, double col) {
    kit::add_text_entry(l, caption, row, col);
}

// An input bound by name, as the system's forms build one.
inline void input(const rt::Array& l, const std::string& name, double row, double col,
                  const rt::Value& picture = {}, const rt::Value& valid = {}) {
    rt::AADD(l, kit::DC_GETTEMPLATE(2, 0));
    kit::DC_GETLISTSET(l, 4, kit::DC_GETANCHORCB(name, {}, {}, picture, {}, {}, {}, name));
    kit::DC_GETLISTSET(l, 5, row);
    kit::DC_GETLISTSET(l, 6, col);
    if (picture.is_text()) kit::DC_GETLISTSET(l, 12, picture);
    if (valid.is_block()) kit::DC_GETLISTSET(l, 14, valid);
    kit::DC_GETLISTSET(l, 25, rt::array({name, {}}));
    kit::DC_GETLISTSET(l, 49, kit::DC_GETIDDEFAULT({}, name, "GET_"));
}

inline void button(const rt::Array& l, const std::string& caption, double row, double col, rt::BlockFn action) {
    rt::AADD(l, kit::DC_GETTEMPLATE(10));
    kit::DC_GETLISTSET(l, 3, caption);
    kit::DC_GETLISTSET(l, 5, row);
    kit::DC_GETLISTSET(l, 6, col);
    kit::DC_GETLISTSET(l, 9, 20);
    kit::DC_GETLISTSET(l, 10, 1);
    kit::DC_GETLISTSET(l, 18, rt::block(std::move(action)));
}

inline void exit_button(const rt::Array& l, const std::string& caption, double col, int code) {
    button(l, caption, 37, col, [own = kit::ListRef(l), code](std::span<rt::Value>) {
        kit::DC_READGUIEVENT(code, own);
        return rt::Value();
    });
}

// The form loop READGUI of the system: runs the form with the 30 arguments the form loops
// pass, then empties the list in place.
inline bool readgui(const rt::Array& l, const std::string& title, rt::Value handler = {}) {
    rt::Array options = rt::array_of(94);
    (*options)[2] = 800;
    (*options)[3] = 1400;
    (*options)[6] = "10.Verdeana";
    (*options)[7] = "10.Arial";
    (*options)[22] = true;
    (*options)[58] = rt::array({rt::array({1, 15}), rt::array({-1, 15})});
    bool r = kit::DC_READGUI({l, title, options, nullptr, handler, nullptr, nullptr, true, nullptr, false,
                              nullptr, false, nullptr, true, false, nullptr, nullptr, nullptr, nullptr, nullptr,
                              false, true, false, nullptr, false, nullptr, false, nullptr, nullptr, false});
    rt::ASIZE(l, 0);
    return r;
}

}  // namespace kittest
