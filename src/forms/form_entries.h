// The dialog entries of the system's forms, each set up as every form of the system sets
// its entries: the frame over the whole form grid, fixed texts, display texts (a block that
// yields a variable), inputs bound by name to a variable or to a field of the selected
// table ("m->" names always the variable), and push buttons.
#pragma once

#include <functional>
#include <string>

#include "runtime/value.h"

namespace forms {

// Frame entry at (0, 0), wcol * wx + wx1 wide and wrow * wy + wy1 high, anchored in oStatic1.
void add_frame(const rt::Array& GetList, const rt::Value& foreground);
void add_text(const rt::Array& GetList, const rt::Value& caption, double row, double col);
// A text entry whose caption is a display block showing the variable `name`.
void add_display(const rt::Array& GetList, const std::string& name, double row, double col);
// An input bound to `name` (a field of the selected table first, else the variable), with
// its picture (NIL for none) and validation (NIL for none).
void add_input(const rt::Array& GetList, const std::string& name, double row, double col,
               const rt::Value& picture = {}, const rt::Value& valid = {});
// A push button in the font textfont1, one row high.
void add_button(const rt::Array& GetList, const std::string& caption, double row, double col,
                const rt::Value& width, std::function<void()> action);
// A push button that ends the form of GetList with `code` (6 accepted, 5 cancelled).
void add_end_button(const rt::Array& GetList, const std::string& caption, double row, double col,
                    const rt::Value& width, int code);

// Entry settings of the last entry: font, colours {foreground, background}.
void set_font(const rt::Array& GetList, const rt::Value& font);
void set_colors(const rt::Array& GetList, const rt::Value& fg, const rt::Value& bg);

// Validation of a J/N answer held in the variable `name`.
rt::Value valid_jn(const std::string& name);

}  // namespace forms
