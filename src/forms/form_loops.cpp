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
    bool fit = true;
    bool browse = false;         // argument 6: a reference to oBrowse
    rt::Value extra = {};        // argument 13
    bool options = true;         // argument 3
    bool store_status = true;    // lStatus := result
};

bool run(const Loop& l, const rt::Array& GetList, const rt::Value& cTitle) {
    rt::Frame f(l.name);
    rt::Array GETOptions = form_options();
    namespace arg = kit::readgui_arg;
    std::vector<rt::Value> args(arg::Count);
    auto at = [&args](int n) -> rt::Value& { return args[n - 1]; };
    at(arg::List) = GetList;
    at(arg::Title) = cTitle;
    at(arg::Options) = l.options ? rt::Value(GETOptions) : rt::Value();
    at(arg::Handler) = l.handler ? handler_block(l.handler) : rt::Value();
    at(arg::Browse) = l.browse ? rt::Value("oBrowse") : rt::Value();
    at(arg::Fit) = l.fit;
    at(arg::Extra) = l.extra;
    // The kit's further arguments, the same in every loop.
    for (int n : {arg::Flag10, arg::Flag12, arg::Flag15, arg::Flag21, arg::Flag23, arg::Flag25, arg::Flag27,
                  arg::Flag30})
        at(n) = false;
    for (int n : {arg::Flag14, arg::Flag22}) at(n) = true;
    bool result = false;
    try {
        result = kit::DC_READGUI(std::span<const rt::Value>(args));
    } catch (...) {
        rt::ASIZE(GetList, 0);
        throw;
    }
    if (l.store_status) rt::assign("lStatus", result);
    rt::ASIZE(GetList, 0);
    return result;
}
}  // namespace

rt::Array form_options() {
    namespace option = kit::option;
    rt::Array o = rt::array_of(option::Count);
    auto at = [&o](int n) -> rt::Value& { return kit::option_at(o, n); };
    auto nil_pair = [] { return rt::array({rt::Value(), rt::Value()}); };
    at(option::Height) = setting("winy");
    at(option::Width) = setting("winx");
    at(option::TextFont) = setting("textfont");
    at(option::FieldFont) = setting("feldfont");
    at(option::Flag23) = true;
    at(option::Background) = setting("color2");
    at(option::Flag32) = true;
    at(option::Flag33) = true;
    at(option::Pair35) = nil_pair();
    at(option::Flag38) = true;
    at(option::Number41) = 3;
    at(option::Pair43) = nil_pair();
    at(option::Flag47) = true;
    at(option::List51) = rt::array({3});
    at(option::Flag52) = true;
    at(option::InputColors) = rt::array({rt::array({setting("color3"), setting("color5")}),
                                         rt::array({setting("color1"), setting("color6")})});
    at(option::Flag60) = false;
    at(option::Pair63) = nil_pair();
    at(option::Pair77) = nil_pair();
    return o;
}

bool READGUI(const rt::Array& g, const rt::Value& t) {
    return run({.name = "READGUI", .store_status = false}, g, t);
}
bool READGUI0(const rt::Array& g, const rt::Value& t) { return run({.name = "READGUI0", .fit = false}, g, t); }
bool READGUIOK(const rt::Array& g, const rt::Value& t) {
    return run({.name = "READGUIOK", .handler = MYHANDLEROK}, g, t);
}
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
        if (w.is_object()) kit::SETAPPWINDOW(std::dynamic_pointer_cast<kit::Widget>(w.object()));
        return {};
    });
    return run({.name = "READGUIRADIO", .handler = MYHANDLERRADIO, .fit = false, .extra = extra, .options = false},
               g, t);
}

}  // namespace forms
