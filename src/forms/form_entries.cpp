/*
 * Each add_ function appends one template entry to GetList with rt::AADD and then fills it in with
 * kit::DC_GETLISTSET, which sets the last entry of the list. So every setting has to come after
 * its own AADD and before the next one, and set_font and set_colors change whichever entry was
 * appended last. add_display is built on add_text and add_end_button on add_button. The entries
 * only describe the form; a form loop runs them.
 */
#include "forms/form_entries.h"

#include "kit/data_link.h"
#include "kit/entry.h"
#include "kit/form_runner.h"
#include "runtime/text.h"
#include "runtime/variables.h"

namespace forms {

namespace setting = kit::setting;

void add_frame(const rt::Array& GetList, const rt::Value& foreground) {
    rt::AADD(GetList, kit::DC_GETTEMPLATE(kit::EntryKind::Frame));
    kit::DC_GETLISTSET(GetList, setting::Row, 0);
    kit::DC_GETLISTSET(GetList, setting::Col, 0);
    // The frame spans the whole form grid: wcol 160, wx 8 and wx1 10 give a width of 160 * 8 + 10
    // = 1290, and the height is worked out the same way from the row settings.
    kit::DC_GETLISTSET(GetList, setting::Width, rt::mvar_num("wcol") * rt::mvar_num("wx") + rt::mvar_num("wx1"));
    kit::DC_GETLISTSET(GetList, setting::Height, rt::mvar_num("wrow") * rt::mvar_num("wy") + rt::mvar_num("wy1"));
    kit::DC_GETLISTSET(GetList, setting::Colors, rt::array({foreground, rt::mvar("color2")}));
    kit::DC_GETLISTSET(GetList, setting::Anchor, kit::DC_GETANCHORCB("oStatic1", "O"));
    kit::DC_GETLISTSET(GetList, setting::List37, rt::array_of(5));
    kit::DC_GETLISTSET(GetList, setting::List38, rt::array_of(5));
}

void add_text(const rt::Array& GetList, const rt::Value& caption, double row, double col) {
    kit::add_text_entry(GetList, caption, row, col);
}

void add_display(const rt::Array& GetList, const std::string& name, double row, double col) {
    // The form evaluates the block when it shows the entry, so the caption shows the variable's
    // value at display time rather than when the entry was added. The name is captured by value.
    add_text(GetList, rt::block([name](std::span<rt::Value>) -> rt::Value { return rt::mvar(name); }), row, col);
}

void add_input(const rt::Array& GetList, const std::string& name, double row, double col,
               const rt::Value& picture, const rt::Value& valid) {
    rt::AADD(GetList, kit::DC_GETTEMPLATE(kit::EntryKind::Input));
    // rt::get(name) is read while add_input runs, so whichever table is selected at that moment
    // decides whether the input binds its field or the variable.
    kit::DC_GETLISTSET(GetList, setting::DataLink,
                       kit::DC_GETANCHORCB(name, {}, rt::get(name), picture, {}, {}, {}, name));
    kit::DC_GETLISTSET(GetList, setting::Row, row);
    kit::DC_GETLISTSET(GetList, setting::Col, col);
    // A NIL picture or validation leaves the setting out altogether rather than storing NIL in it.
    if (!picture.is_nil()) kit::DC_GETLISTSET(GetList, setting::Picture, picture);
    if (!valid.is_nil()) kit::DC_GETLISTSET(GetList, setting::Validation, valid);
    kit::DC_GETLISTSET(GetList, setting::Name, rt::array({name, rt::Value()}));
    kit::DC_GETLISTSET(GetList, setting::Link2, kit::DC_GETANCHORCB(name, {}, rt::get(name)));
    // The entry id is derived from the bound name with the prefix "GET_".
    kit::DC_GETLISTSET(GetList, setting::Id, kit::DC_GETIDDEFAULT({}, name, "GET_"));
}

void add_button(const rt::Array& GetList, const std::string& caption, double row, double col,
                const rt::Value& width, std::function<void()> action) {
    rt::AADD(GetList, kit::DC_GETTEMPLATE(kit::EntryKind::Button));
    kit::DC_GETLISTSET(GetList, setting::Caption, caption);
    kit::DC_GETLISTSET(GetList, setting::Row, row);
    kit::DC_GETLISTSET(GetList, setting::Col, col);
    kit::DC_GETLISTSET(GetList, setting::Width, width);
    kit::DC_GETLISTSET(GetList, setting::Height, 1);
    kit::DC_GETLISTSET(GetList, setting::Font, rt::mvar("textfont1"));
    // The block ignores its arguments and returns NIL, so callers pass a plain void function as
    // the action.
    kit::DC_GETLISTSET(GetList, setting::Action, rt::block([action](std::span<rt::Value>) -> rt::Value {
                           action();
                           return {};
                       }));
    kit::DC_GETLISTSET(GetList, setting::ButtonFlags, rt::array({{}, {}, {}, false, false, false, false, false}));
}

void add_end_button(const rt::Array& GetList, const std::string& caption, double row, double col,
                    const rt::Value& width, int code) {
    // The lambda holds a kit::ListRef to the list, not the array itself. When the button is
    // pressed it passes that reference and the code to DC_READGUIEVENT, and the running form ends
    // with the code.
    add_button(GetList, caption, row, col, width,
               [own = kit::ListRef(GetList), code] { kit::DC_READGUIEVENT(code, own); });
}

void set_font(const rt::Array& GetList, const rt::Value& font) { kit::DC_GETLISTSET(GetList, setting::Font, font); }

void set_colors(const rt::Array& GetList, const rt::Value& fg, const rt::Value& bg) {
    kit::DC_GETLISTSET(GetList, setting::Colors, rt::array({fg, bg}));
}

// The block reads the variable each time the form validates, so it checks the answer as edited
// against the letters of "JN".
rt::Value valid_jn(const std::string& name) {
    return rt::block([name](std::span<rt::Value>) -> rt::Value { return rt::IN(rt::mvar(name).text(), "JN"); });
}

}  // namespace forms
