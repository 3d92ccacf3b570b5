// The key handlers' action codes and the settings they write.
#include <gtest/gtest.h>

#include "forms/key_handlers.h"
#include "kit/event.h"
#include "kit/form_runner.h"
#include "kit/keys.h"
#include "runtime/variables.h"
#include "support/process_state.h"

namespace {

using namespace kit::action;
// Key codes as the handlers receive them; CtrlC and CtrlX are built with key_ctrl.
constexpr int Enter = kit::kKeyEnter, Esc = kit::kKeyEsc, Tab = kit::kKeyTab, ShTab = kit::kKeyShiftTab,
              PgUp = kit::kKeyPgUp, PgDn = kit::kKeyPgDn, Up = kit::kKeyUp, Down = kit::kKeyDown,
              CtrlC = kit::key_ctrl('C'), CtrlX = kit::key_ctrl('X');

// Runs a handler for one event and key with empty remaining arguments and a fresh array; returns
// its action code.
int call(forms::KeyHandler h, int key, int event = kit::kEvKeyboard) {
    rt::Value b;
    return h(event, key, {}, {}, {}, rt::array(), b);
}

class KeyHandlers : public ::testing::Test {
protected:
    // auswahl 4 and auswahl1 0 are the start values ChoiceNumbers counts from.
    void SetUp() override {
        for (const char* n : {"esca", "auswahl", "auswahl1", "persnrsuch", "artsuchdf", "artsch", "persnr"})
            rt::PUBLIC(n);
        rt::assign("auswahl", 4);
        rt::assign("auswahl1", 0);
    }
    test::ProcessState state;
};

// Per handler, the action code for each key; Default means the form runner handles the key as
// usual.
TEST_F(KeyHandlers, CodesPerKey) {
    struct Case {
        const char* name;
        forms::KeyHandler h;
        std::vector<std::pair<int, int>> keys;  // key, code
    };
    const Case cases[] = {
        {"PGDN", forms::MYHANDLERPGDN,
         {{PgDn, Accept}, {Tab, Next}, {ShTab, Previous}, {Down, Next}, {Up, Previous}, {Enter, Default},
          {Esc, Default}, {PgUp, Default}}},
        {"TAB", forms::MYHANDLERTAB,
         {{PgDn, Accept}, {PgUp, Accept}, {Tab, Next}, {ShTab, Previous}, {Down, Next}, {Up, Previous},
          {Esc, Cancel}, {CtrlC, Accept}, {Enter, Default}}},
        {"OK", forms::MYHANDLEROK,
         {{Esc, Cancel}, {Enter, Accept}, {'O', Accept}, {'o', Accept}, {PgDn, Accept}, {Tab, Default},
          {'P', Default}}},
        {"3", forms::MYHANDLER3, {{Esc, Default}, {Enter, Default}, {PgDn, Default}}},
        {"E", forms::MYHANDLERE, {{Enter, Confirm}, {Tab, Confirm}, {Esc, Default}, {PgDn, Default}}},
        {"VT1", forms::MYHANDLERVT1, {{Enter, Accept}, {Esc, Cancel}, {Tab, Default}}},
        {"RADIO", forms::MYHANDLERRADIO,
         {{Enter, Accept}, {Esc, Cancel}, {'a', Accept}, {'L', Accept}, {'1', Accept}, {'2', Accept},
          {'v', Accept}, {'M', Accept}, {'s', Accept}, {'B', Accept}, {'o', Accept}, {PgDn, Accept}, {Tab, Next},
          {ShTab, Previous}, {Down, Next}, {Up, Previous}, {'x', Default}}},
    };
    for (const auto& c : cases)
        for (auto [key, code] : c.keys) EXPECT_EQ(call(c.h, key), code) << c.name << " key " << key;
}

// Any event other than a keyboard one returns Default, even with the Esc key code.
TEST_F(KeyHandlers, OtherEventsGoOn) {
    for (forms::KeyHandler h : {forms::MYHANDLERPGDN, forms::MYHANDLERTAB, forms::MYHANDLEROK,
                                forms::MYHANDLERE, forms::MYHANDLERVT1, forms::MYHANDLERRADIO})
        EXPECT_EQ(call(h, Esc, kit::kEvActivate), Default);
    // A navigation key code is no letter: Down (65536 + 40) is not "(" and PgUp not "!".
    EXPECT_EQ(call(forms::MYHANDLERRADIO, kit::kKeyVirtual + 'A'), Default);
}

// MYHANDLERTAB and MYHANDLERE leave esca false on Esc; the other four return Cancel and set it,
// esca being reset before each so each proves it alone.
TEST_F(KeyHandlers, EscSetsTheCancelFlagOnlyWhereTheHandlerSaysSo) {
    call(forms::MYHANDLERTAB, Esc);
    EXPECT_FALSE(rt::mvar("esca").truthy());
    call(forms::MYHANDLERE, Esc);
    EXPECT_FALSE(rt::mvar("esca").truthy());
    for (forms::KeyHandler h : {forms::MYHANDLEROK, forms::MYHANDLER4, forms::MYHANDLEREPFU, forms::MYHANDLERRADIO}) {
        rt::assign("esca", false);
        EXPECT_EQ(call(h, Esc), Cancel);
        EXPECT_TRUE(rt::mvar("esca").truthy());
    }
}

// 'o' in MYHANDLEROK gives auswahl1 4 and 'A' in MYHANDLERRADIO 3; Tab adds one (8 to 9) and Up
// subtracts one (1 to 0); Ctrl+X in MYHANDLEREPFU returns Default but raises auswahl from 4 to 5.
TEST_F(KeyHandlers, ChoiceNumbers) {
    call(forms::MYHANDLEROK, 'o');
    EXPECT_EQ(rt::mvar("auswahl1").num(), 4);
    call(forms::MYHANDLERRADIO, 'A');
    EXPECT_EQ(rt::mvar("auswahl1").num(), 3);
    rt::assign("auswahl1", 8);
    call(forms::MYHANDLERRADIO, Tab);
    EXPECT_EQ(rt::mvar("auswahl1").num(), 9);  // no bound
    rt::assign("auswahl1", 1);
    call(forms::MYHANDLERRADIO, Up);
    EXPECT_EQ(rt::mvar("auswahl1").num(), 0);
    EXPECT_EQ(call(forms::MYHANDLEREPFU, CtrlX), Default);
    EXPECT_EQ(rt::mvar("auswahl").num(), 5);
}

// persnr is copied into persnrsuch even on an activate event, which returns Default; Enter accepts
// and copies the new value.
TEST_F(KeyHandlers, Handler4CopiesTheCustomerNumberOnEveryEvent) {
    rt::assign("persnr", "12345");
    EXPECT_EQ(call(forms::MYHANDLER4, 0, kit::kEvActivate), Default);
    EXPECT_EQ(rt::mvar("persnrsuch").text(), "12345");
    rt::assign("persnr", "54321");
    EXPECT_EQ(call(forms::MYHANDLER4, Enter), Accept);
    EXPECT_EQ(rt::mvar("persnrsuch").text(), "54321");
}

}  // namespace
