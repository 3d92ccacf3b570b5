// The form loops through the real form runner in the scripted view: results, the emptied
// list, lStatus, the options built from the settings, the fit flag and the key handlers.
#include <gtest/gtest.h>

#include "forms/form_loops.h"
#include "frame/installation.h"
#include "kit/data_link.h"
#include "kit/entry.h"
#include "kit/keys.h"
#include "runtime/text.h"

namespace {

// Fixture on the installation fixture's scripted view; each test builds a form into GetList,
// scripts the keys, and runs one of the form loops against it.
class FormLoops : public test::Installation {
protected:
    // Starts empty and grows with each build(); the loops empty this same array in place, so any
    // other variable holding it sees it empty afterwards.
    rt::Array GetList = rt::array();

    void SetUp() override {
        test::Installation::SetUp();
        // Each name must be declared public before it is assigned; form_options reads winx, winy
        // and textfont from these.
        for (const char* n : {"lStatus", "winx", "winy", "textfont", "feldfont", "color1", "color2", "color3",
                              "color5", "color6", "esca", "antwort"})
            rt::PUBLIC(n);
        rt::assign("winx", 1400);
        rt::assign("winy", 800);
        rt::assign("textfont", "10.Verdeana");
        rt::assign("feldfont", "10.Verdana");
        rt::assign("antwort", "J");
        // A marker value, so a test can tell whether a loop wrote lStatus or left it alone.
        rt::assign("lStatus", "unberührt"_cp);
    }
    // A form with one input bound to antwort and no buttons.
    void build() {
        // Each call appends a label and one input bound to antwort; calling build twice gives a
        // form with two inputs.
        kit::add_text_entry(GetList, "Frage", 1, 5);
        rt::AADD(GetList, kit::DC_GETTEMPLATE(2, 0));
        kit::DC_GETLISTSET(GetList, kit::setting::DataLink,
                           kit::DC_GETANCHORCB("antwort", {}, rt::mvar("antwort"), "!", {}, {}, {}, "antwort"));
        kit::DC_GETLISTSET(GetList, kit::setting::Row, 1);
        kit::DC_GETLISTSET(GetList, kit::setting::Col, 20);
        kit::DC_GETLISTSET(GetList, kit::setting::Picture, "!");
    }
};

// holder is taken before build, so it only stays equal to GetList if the loops clear the array
// rather than replace it.
TEST_F(FormLoops, AcceptedAndCancelledEmptyTheListInPlace) {
    rt::Array holder = GetList;  // another variable holding the same list
    build();
    view.script().form().key(kit::kKeyEnter);
    EXPECT_TRUE(forms::READGUI1(GetList, "Titel"));
    EXPECT_TRUE(holder->empty());
    EXPECT_TRUE(rt::mvar("lStatus").truthy());
    build();
    view.script().form().key(kit::kKeyEsc);
    EXPECT_FALSE(forms::READGUI2(GetList, "Titel"));
    EXPECT_TRUE(holder->empty());
    EXPECT_FALSE(rt::mvar("lStatus").truthy());
}

// READGUI accepts on Enter but leaves the marker in lStatus, unlike READGUI1 and READGUI2.
TEST_F(FormLoops, ReadguiLeavesLStatusAlone) {
    build();
    view.script().form().key(kit::kKeyEnter);
    EXPECT_TRUE(forms::READGUI(GetList, "Titel"));
    EXPECT_EQ(rt::mvar("lStatus").text(), "unberührt"_cp);
    EXPECT_TRUE(GetList->empty());
}

// The options have 94 entries, 0 and 93 nil, 2 from winy (800), 3 from winx (1400), 6 from
// textfont; changing winx to 1000 before a later loop shows in the opened form, so they are not
// cached.
TEST_F(FormLoops, OptionsAreBuiltAtEachCall) {
    rt::Array o = forms::form_options();
    ASSERT_EQ(o->size(), 94u);
    EXPECT_EQ(o->at(2).num(), 800);
    EXPECT_EQ(o->at(3).num(), 1400);
    EXPECT_EQ(o->at(6).text(), "10.Verdeana");
    EXPECT_EQ(o->at(40).num(), 3);
    EXPECT_TRUE(o->at(0).is_nil());
    EXPECT_TRUE(o->at(93).is_nil());
    rt::assign("winx", 1000);
    rt::assign("textfont", "12.Arial");
    build();
    view.script().form().key(kit::kKeyEnter);
    forms::READGUI(GetList, "Titel");
    EXPECT_EQ(view.forms()[0].opened.win_w, 1000);
    EXPECT_EQ(view.forms()[0].opened.text_font, "12.Arial");
}

TEST_F(FormLoops, FitFlagPerLoop) {
    struct Case {
        const char* name;
        bool (*loop)(const rt::Array&, const rt::Value&);
        bool fit;
    };
    const Case cases[] = {{"READGUI", forms::READGUI, true},
                          {"READGUI0", forms::READGUI0, false},
                          {"READGUIPGDN", forms::READGUIPGDN, true},
                          {"READGUIPGDNUNFIT", forms::READGUIPGDNUNFIT, false}};
    for (const auto& c : cases) {
        // A separate view per loop so each records exactly one form; the fixture's view is set
        // back before the next case.
        kit::scripted::ScriptedView v;
        kit::set_view(&v);
        build();
        v.script().form().key(kit::kKeyEsc);
        c.loop(GetList, "Titel");
        ASSERT_EQ(v.forms().size(), 1u) << c.name;
        EXPECT_EQ(v.forms()[0].opened.fit, c.fit) << c.name;
        kit::set_view(&view);
    }
}

TEST_F(FormLoops, PgDnAcceptsTheDeviceFormAndEnterDoesNot) {
    build();
    // Enter moves from the first input to the second, then PgDn accepts; steps_left 0 shows both
    // keys were used.
    build();  // two inputs: Enter in the first moves on, PgDn accepts
    view.script().form().key(kit::kKeyEnter).key(kit::kKeyPgDn);
    EXPECT_TRUE(forms::READGUIPGDN(GetList, "Titel"));
    EXPECT_EQ(view.steps_left(), 0u);
    EXPECT_TRUE(rt::mvar("lStatus").truthy());
}

// READGUITAB cancels on Esc without touching esca, while READGUIOK cancels and sets esca.
TEST_F(FormLoops, TabHandlerCancelsOnEscWithoutTheCancelFlag) {
    build();
    view.script().form().key(kit::kKeyEsc);
    EXPECT_FALSE(forms::READGUITAB(GetList, "Titel"));
    EXPECT_FALSE(rt::mvar("esca").truthy());
    build();
    view.script().form().key(kit::kKeyEsc);
    EXPECT_FALSE(forms::READGUIOK(GetList, "Titel"));
    EXPECT_TRUE(rt::mvar("esca").truthy());
}

}  // namespace
