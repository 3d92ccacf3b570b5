// Shared set-up of the kit tests: the scripted view installed, the process state as at the
// program's start (support/process_state.h), and small builders for the entries the system's forms use.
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
#include "support/process_state.h"

namespace kittest {

namespace setting = kit::setting;

class KitTest : public ::testing::Test {
protected:
    void SetUp() override { kit::set_view(&v); }

    kit::scripted::ScriptedView v;
    test::ProcessState state;
};

inline void text(const rt::Array& l, const rt::Value& caption, double row, double col) {
    kit::add_text_entry(l, caption, row, col);
}

// An input bound by name, as the system's forms build one.
inline void input(const rt::Array& l, const std::string& name, double row, double col,
                  const rt::Value& picture = {}, const rt::Value& valid = {}) {
    rt::AADD(l, kit::DC_GETTEMPLATE(2, 0));
    kit::DC_GETLISTSET(l, setting::DataLink, kit::DC_GETANCHORCB(name, {}, {}, picture, {}, {}, {}, name));
    kit::DC_GETLISTSET(l, setting::Row, row);
    kit::DC_GETLISTSET(l, setting::Col, col);
    if (picture.is_text()) kit::DC_GETLISTSET(l, setting::Picture, picture);
    if (valid.is_block()) kit::DC_GETLISTSET(l, setting::Validation, valid);
    kit::DC_GETLISTSET(l, setting::Name, rt::array({name, {}}));
    kit::DC_GETLISTSET(l, setting::Id, kit::DC_GETIDDEFAULT({}, name, "GET_"));
}

inline void button(const rt::Array& l, const std::string& caption, double row, double col, rt::BlockFn action) {
    rt::AADD(l, kit::DC_GETTEMPLATE(10));
    kit::DC_GETLISTSET(l, setting::Caption, caption);
    kit::DC_GETLISTSET(l, setting::Row, row);
    kit::DC_GETLISTSET(l, setting::Col, col);
    kit::DC_GETLISTSET(l, setting::Width, 20);
    kit::DC_GETLISTSET(l, setting::Height, 1);
    kit::DC_GETLISTSET(l, setting::Action, rt::block(std::move(action)));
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
    namespace option = kit::option;
    rt::Array options = rt::array_of(option::Count);
    kit::option_at(options, option::Height) = 800;
    kit::option_at(options, option::Width) = 1400;
    kit::option_at(options, option::TextFont) = "10.Verdeana";
    kit::option_at(options, option::FieldFont) = "10.Arial";
    kit::option_at(options, option::Flag23) = true;
    kit::option_at(options, option::InputColors) = rt::array({rt::array({1, 15}), rt::array({-1, 15})});
    bool r = kit::DC_READGUI({l, title, options, nullptr, handler, nullptr, nullptr, true, nullptr, false,
                              nullptr, false, nullptr, true, false, nullptr, nullptr, nullptr, nullptr, nullptr,
                              false, true, false, nullptr, false, nullptr, false, nullptr, nullptr, false});
    rt::ASIZE(l, 0);
    return r;
}

}  // namespace kittest
