#include "forms/form_entries.h"

#include "kit/data_link.h"
#include "kit/entry.h"
#include "kit/form_runner.h"
#include "runtime/text.h"
#include "runtime/variables.h"

namespace forms {

namespace {
double num(std::string_view name) { return rt::mvar(name).num(); }
}  // namespace

void add_frame(const rt::Array& GetList, const rt::Value& foreground) {
    rt::AADD(GetList, kit::DC_GETTEMPLATE(1, 1));
    kit::DC_GETLISTSET(GetList, 5, 0);
    kit::DC_GETLISTSET(GetList, 6, 0);
    kit::DC_GETLISTSET(GetList, 9, num("wcol") * num("wx") + num("wx1"));
    kit::DC_GETLISTSET(GetList, 10, num("wrow") * num("wy") + num("wy1"));
    kit::DC_GETLISTSET(GetList, 22, rt::array({foreground, rt::mvar("color2")}));
    kit::DC_GETLISTSET(GetList, 28, kit::DC_GETANCHORCB("oStatic1", "O"));
    kit::DC_GETLISTSET(GetList, 37, rt::array_of(5));
    kit::DC_GETLISTSET(GetList, 38, rt::array_of(5));
}

void add_text(const rt::Array& GetList, const rt::Value& caption, double row, double col) {
    kit::add_text_entry(GetList, caption, row, col);
}

void add_display(const rt::Array& GetList, const std::string& name, double row, double col) {
    add_text(GetList, rt::block([name](std::span<rt::Value>) -> rt::Value { return rt::mvar(name); }), row, col);
}

void add_input(const rt::Array& GetList, const std::string& name, double row, double col,
               const rt::Value& picture, const rt::Value& valid) {
    rt::AADD(GetList, kit::DC_GETTEMPLATE(2, 0));
    kit::DC_GETLISTSET(GetList, 4, kit::DC_GETANCHORCB(name, {}, rt::get(name), picture, {}, {}, {}, name));
    kit::DC_GETLISTSET(GetList, 5, row);
    kit::DC_GETLISTSET(GetList, 6, col);
    if (!picture.is_nil()) kit::DC_GETLISTSET(GetList, 12, picture);
    if (!valid.is_nil()) kit::DC_GETLISTSET(GetList, 14, valid);
    kit::DC_GETLISTSET(GetList, 25, rt::array({name, rt::Value()}));
    kit::DC_GETLISTSET(GetList, 31, kit::DC_GETANCHORCB(name, {}, rt::get(name)));
    kit::DC_GETLISTSET(GetList, 49, kit::DC_GETIDDEFAULT({}, name, "GET_"));
}

void add_button(const rt::Array& GetList, const std::string& caption, double row, double col,
                const rt::Value& width, std::function<void()> action) {
    rt::AADD(GetList, kit::DC_GETTEMPLATE(10));
    kit::DC_GETLISTSET(GetList, 3, caption);
    kit::DC_GETLISTSET(GetList, 5, row);
    kit::DC_GETLISTSET(GetList, 6, col);
    kit::DC_GETLISTSET(GetList, 9, width);
    kit::DC_GETLISTSET(GetList, 10, 1);
    kit::DC_GETLISTSET(GetList, 11, rt::mvar("textfont1"));
    kit::DC_GETLISTSET(GetList, 18, rt::block([action](std::span<rt::Value>) -> rt::Value {
                           action();
                           return {};
                       }));
    kit::DC_GETLISTSET(GetList, 21, rt::array({{}, {}, {}, false, false, false, false, false}));
}

void add_end_button(const rt::Array& GetList, const std::string& caption, double row, double col,
                    const rt::Value& width, int code) {
    add_button(GetList, caption, row, col, width,
               [own = kit::ListRef(GetList), code] { kit::DC_READGUIEVENT(code, own); });
}

void set_font(const rt::Array& GetList, const rt::Value& font) { kit::DC_GETLISTSET(GetList, 11, font); }

void set_colors(const rt::Array& GetList, const rt::Value& fg, const rt::Value& bg) {
    kit::DC_GETLISTSET(GetList, 22, rt::array({fg, bg}));
}

rt::Value valid_jn(const std::string& name) {
    return rt::block([name](std::span<rt::Value>) -> rt::Value { return rt::IN(rt::mvar(name).text(), "JN"); });
}

}  // namespace forms
