// The key handlers' action codes and the settings they write.
#include <gtest/gtest.h>

#include "forms/key_handlers.h"
#include "runtime/variables.h"

namespace {

constexpr int kKey = 1048580;
constexpr int Enter = 13, Esc = 27, Tab = 9, ShTab = 131081, PgUp = 65569, PgDn = 65570, Up = 65574,
              Down = 65576, CtrlC = 3, CtrlX = 24;

int call(forms::KeyHandler h, int key, int event = kKey) {
    rt::Value b;
    return h(event, key, {}, {}, {}, rt::array(), b);
}

class KeyHandlers : public ::testing::Test {
protected:
    void SetUp() override {
        rt::release_all();
        for (const char* n : {"esca", "auswahl", "auswahl1", "persnrsuch", "artsuchdf", "artsch", "persnr"})
            rt::PUBLIC(n);
        rt::assign("auswahl", 4);
        rt::assign("auswahl1", 0);
    }
    void TearDown() override { rt::release_all(); }
};

TEST_F(KeyHandlers, CodesPerKey) {
    struct Case {
        const char* name;
        forms::KeyHandler h;
        std::vector<std::pair<int, int>> keys;  // key, code
    };
    const Case cases[] = {
        {"PGDN", forms::MYHANDLERPGDN,
         {{PgDn, 6}, {Tab, 8}, {ShTab, 7}, {Down, 8}, {Up, 7}, {Enter, 1}, {Esc, 1}, {PgUp, 1}}},
        {"TAB", forms::MYHANDLERTAB,
         {{PgDn, 6}, {PgUp, 6}, {Tab, 8}, {ShTab, 7}, {Down, 8}, {Up, 7}, {Esc, 5}, {CtrlC, 6}, {Enter, 1}}},
        {"OK", forms::MYHANDLEROK, {{Esc, 5}, {Enter, 6}, {'O', 6}, {'o', 6}, {PgDn, 6}, {Tab, 1}, {'P', 1}}},
        {"3", forms::MYHANDLER3, {{Esc, 1}, {Enter, 1}, {PgDn, 1}}},
        {"E", forms::MYHANDLERE, {{Enter, 12}, {Tab, 12}, {Esc, 1}, {PgDn, 1}}},
        {"VT1", forms::MYHANDLERVT1, {{Enter, 6}, {Esc, 5}, {Tab, 1}}},
        {"RADIO", forms::MYHANDLERRADIO,
         {{Enter, 6}, {Esc, 5}, {'a', 6}, {'L', 6}, {'1', 6}, {'2', 6}, {'v', 6}, {'M', 6}, {'s', 6},
          {'B', 6}, {'o', 6}, {PgDn, 6}, {Tab, 8}, {ShTab, 7}, {Down, 8}, {Up, 7}, {'x', 1}}},
    };
    for (const auto& c : cases)
        for (auto [key, code] : c.keys) EXPECT_EQ(call(c.h, key), code) << c.name << " key " << key;
}

TEST_F(KeyHandlers, OtherEventsGoOn) {
    for (forms::KeyHandler h : {forms::MYHANDLERPGDN, forms::MYHANDLERTAB, forms::MYHANDLEROK,
                                forms::MYHANDLERE, forms::MYHANDLERVT1, forms::MYHANDLERRADIO})
        EXPECT_EQ(call(h, Esc, 1048592), 1);
    // A navigation key code is no letter: Down (65536 + 40) is not "(" and PgUp not "!".
    EXPECT_EQ(call(forms::MYHANDLERRADIO, 65536 + 'A'), 1);
}

TEST_F(KeyHandlers, EscSetsTheCancelFlagOnlyWhereTheHandlerSaysSo) {
    call(forms::MYHANDLERTAB, Esc);
    EXPECT_FALSE(rt::mvar("esca").truthy());
    call(forms::MYHANDLERE, Esc);
    EXPECT_FALSE(rt::mvar("esca").truthy());
    for (forms::KeyHandler h : {forms::MYHANDLEROK, forms::MYHANDLER4, forms::MYHANDLEREPFU, forms::MYHANDLERRADIO}) {
        rt::assign("esca", false);
        EXPECT_EQ(call(h, Esc), 5);
        EXPECT_TRUE(rt::mvar("esca").truthy());
    }
}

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
    EXPECT_EQ(call(forms::MYHANDLEREPFU, CtrlX), 1);
    EXPECT_EQ(rt::mvar("auswahl").num(), 5);
}

TEST_F(KeyHandlers, Handler4CopiesTheCustomerNumberOnEveryEvent) {
    rt::assign("persnr", "12345");
    EXPECT_EQ(call(forms::MYHANDLER4, 0, 1048592), 1);
    EXPECT_EQ(rt::mvar("persnrsuch").text(), "12345");
    rt::assign("persnr", "54321");
    EXPECT_EQ(call(forms::MYHANDLER4, Enter), 6);
    EXPECT_EQ(rt::mvar("persnrsuch").text(), "54321");
}

}  // namespace
