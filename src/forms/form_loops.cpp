/*
 * Every loop goes through run, which builds the 30-argument list for kit::DC_READGUI from a Loop
 * description and a freshly built GETOptions and runs the form. It empties GetList in place both
 * after a normal close and when the runner throws, and in the second case it rethrows. Loop's
 * defaults are those of READGUI1, and each public function sets only the fields where it differs.
 * form_options reads each global setting through setting, so a setting that is not declared yet
 * goes in as NIL. handler_block adapts a KeyHandler to the runner's block calling convention.
 */
#include "forms/form_loops.h"

#include <vector>

#include "forms/key_handlers.h"
#include "kit/app_window.h"
#include "kit/form_runner.h"
#include "runtime/variables.h"

namespace forms {

namespace {
// A global setting as the options take it; NIL while it is not declared yet (a lock
// prompt during the start-up runs before the layout settings exist).
rt::Value setting(std::string_view name) { return rt::is_var(name) ? rt::mvar(name) : rt::Value(); }

// The handler block: eight parameters; the handler takes the first seven, the seventh by
// reference.
rt::Value handler_block(KeyHandler h) {
    // The runner may pass fewer than eight arguments; the missing ones stay NIL. Only the seventh
    // is copied back, so changes a handler makes to its other parameters are lost.
    return rt::block([h](std::span<rt::Value> a) -> rt::Value {
        rt::Value p[7];
        for (std::size_t i = 0; i < 7 && i < a.size(); ++i) p[i] = a[i];
        int code = h(p[0], p[1], p[2], p[3], p[4], p[5], p[6]);
        if (a.size() > 6) a[6] = p[6];
        return code;
    });
}

// What sets one loop apart; each loop names only where it differs from READGUI1.
struct Loop {
    const char* name = "";
    KeyHandler handler = nullptr;
    // Argument 8. READGUI0, READGUIPGDNUNFIT and READGUIRADIO turn it off.
    bool fit = true;
    bool browse = false;         // argument 6: a reference to oBrowse
    rt::Value extra = {};        // argument 13
    bool options = true;         // argument 3
    bool store_status = true;    // lStatus := result
};

bool run(const Loop& l, const rt::Array& GetList, const rt::Value& cTitle) {
    rt::Frame f(l.name);
    rt::Array GETOptions = form_options();
    // All thirty slots start as NIL, and each index is the argument number minus one, so args[12]
    // is argument 13.
    std::vector<rt::Value> args(30);
    args[0] = GetList;
    args[1] = cTitle;
    args[2] = l.options ? rt::Value(GETOptions) : rt::Value();
    args[4] = l.handler ? handler_block(l.handler) : rt::Value();
    args[5] = l.browse ? rt::Value("oBrowse") : rt::Value();
    args[7] = l.fit;
    args[9] = false;
    args[11] = false;
    args[12] = l.extra;
    args[13] = true;
    args[14] = false;
    args[20] = false;
    args[21] = true;
    args[22] = false;
    args[24] = false;
    args[26] = false;
    args[29] = false;
    bool result = false;
    // When the runner throws, the list is emptied before the exception goes on, so no entries of
    // the broken form are left behind; lStatus is not touched in that case.
    try {
        result = kit::DC_READGUI(std::span<const rt::Value>(args));
    } catch (...) {
        rt::ASIZE(GetList, 0);
        throw;
    }
    // lStatus is written before the list is emptied, and only when the form closed normally.
    if (l.store_status) rt::assign("lStatus", result);
    rt::ASIZE(GetList, 0);
    return result;
}
}  // namespace

// The slots are written as position minus one, so each index reads as its one-based option
// position: v[41 - 1] is option 41.
rt::Array form_options() {
    rt::Array o = rt::array_of(94);
    auto& v = *o;
    v[3 - 1] = setting("winy");
    v[4 - 1] = setting("winx");
    v[7 - 1] = setting("textfont");
    v[8 - 1] = setting("feldfont");
    v[23 - 1] = true;
    v[27 - 1] = setting("color2");
    v[32 - 1] = true;
    v[33 - 1] = true;
    v[35 - 1] = rt::array({rt::Value(), rt::Value()});
    v[38 - 1] = true;
    v[41 - 1] = 3;
    v[43 - 1] = rt::array({rt::Value(), rt::Value()});
    v[47 - 1] = true;
    v[51 - 1] = rt::array({3});
    v[52 - 1] = true;
    // Two colour pairs, each built from two global colour settings.
    v[59 - 1] = rt::array({rt::array({setting("color3"), setting("color5")}),
                           rt::array({setting("color1"), setting("color6")})});
    v[60 - 1] = false;
    v[63 - 1] = rt::array({rt::Value(), rt::Value()});
    v[77 - 1] = rt::array({rt::Value(), rt::Value()});
    return o;
}

bool READGUI(const rt::Array& g, const rt::Value& t) {
    // READGUI is the only loop that leaves lStatus alone, and it installs no key handler.
    return run({.name = "READGUI", .store_status = false}, g, t);
}
bool READGUI0(const rt::Array& g, const rt::Value& t) { return run({.name = "READGUI0", .fit = false}, g, t); }
bool READGUIOK(const rt::Array& g, const rt::Value& t) {
    return run({.name = "READGUIOK", .handler = MYHANDLEROK}, g, t);
}
// READGUI1 and READGUI2 run with the same settings and differ only in the frame name.
bool READGUI1(const rt::Array& g, const rt::Value& t) { return run({.name = "READGUI1"}, g, t); }
bool READGUI2(const rt::Array& g, const rt::Value& t) { return run({.name = "READGUI2"}, g, t); }
bool READGUI3(const rt::Array& g, const rt::Value& t) {
    return run({.name = "READGUI3", .handler = MYHANDLER3, .browse = true}, g, t);
}
bool READGUI4(const rt::Array& g, const rt::Value& t) {
    return run({.name = "READGUI4", .handler = MYHANDLER4, .browse = true}, g, t);
}
bool READGUIE(const rt::Array& g, const rt::Value& t) {
    return run({.name = "READGUIE", .handler = MYHANDLERE}, g, t);
}
bool READGUITAB(const rt::Array& g, const rt::Value& t) {
    return run({.name = "READGUITAB", .handler = MYHANDLERTAB}, g, t);
}
bool READGUIEPFU(const rt::Array& g, const rt::Value& t) {
    return run({.name = "READGUIEPFU", .handler = MYHANDLEREPFU}, g, t);
}
bool READGUIBROWSEE(const rt::Array& g, const rt::Value& t) {
    // Browse refresh: the browse object of oVBrowse is shown again, gets the focus and
    // every entry is redisplayed.
    rt::Value extra = rt::block([own = kit::ListRef(g)](std::span<rt::Value>) -> rt::Value {
        (void)rt::get("oVBrowse");
        // The refresh goes through the ListRef taken when the block was built, so it acts on the
        // list of this run.
        kit::DC_GETREFRESH(own);
        return {};
    });
    return run({.name = "READGUIBROWSEE", .handler = MYHANDLERE, .extra = extra}, g, t);
}
bool READGUIPGDN(const rt::Array& g, const rt::Value& t) {
    return run({.name = "READGUIPGDN", .handler = MYHANDLERPGDN}, g, t);
}
bool READGUIPGDNUNFIT(const rt::Array& g, const rt::Value& t) {
    return run({.name = "READGUIPGDNUNFIT", .handler = MYHANDLERPGDN, .fit = false}, g, t);
}
bool READGUIRADIO(const rt::Array& g, const rt::Value& t) {
    // Application window: the object of odcradio becomes the application window.
    rt::Value extra = rt::block([](std::span<rt::Value>) -> rt::Value {
        rt::Value w = rt::get("odcradio");
        // A value of odcradio that is not an object is ignored.
        if (w.is_object()) kit::SETAPPWINDOW(std::dynamic_pointer_cast<kit::Widget>(w.object()));
        return {};
    });
    // READGUIRADIO is the only loop that passes no form options, and it also turns fit off.
    return run({.name = "READGUIRADIO", .handler = MYHANDLERRADIO, .fit = false, .extra = extra, .options = false},
               g, t);
}

}  // namespace forms
