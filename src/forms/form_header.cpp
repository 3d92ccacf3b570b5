/*
 * Each procedure takes the list its caller is building from the variable GetList and appends text
 * entries to it. Only MELDEBOX, when it gets an input name, also appends an input and runs the
 * list as a form with READGUI. The header texts come from global variables, not from the
 * arguments.
 */
#include "forms/form_header.h"

#include "forms/form_entries.h"
#include "forms/form_loops.h"
#include "kit/entry.h"
#include "kit/key_bindings.h"
#include "runtime/text.h"
#include "runtime/variables.h"

namespace forms {

namespace {
rt::Array caller_list() { return rt::mvar("GetList").array(); }
}  // namespace

bool KOPFLINIE(const rt::Value&, const rt::Value&, const rt::Value&) {
    rt::Frame f("KOPFLINIE");
    rt::Array GetList = caller_list();
    kit::add_text_entry(GetList, rt::get("w_rahmtext1"), 2, 5);
    kit::add_text_entry(GetList, rt::get("w_rahmtext2"), 3, 5);
    // The rule starts in column 2 and is two characters shorter than the grid: wcol 160 gives 158
    // underscores. The cast drops any fraction of wcol.
    kit::add_text_entry(GetList, rt::REPLICATE("_", static_cast<long>(rt::get("wcol").num()) - 2), 4, 2);
    kit::add_text_entry(GetList, rt::get("wnr").text() + rt::SPACE(7), 2, 150);
    return true;
}

bool VERZEIGE() {
    rt::Frame f("VERZEIGE");
    rt::Array GetList = caller_list();
    kit::add_text_entry(GetList, "Version: " + rt::get("version").text() + " vom: " + rt::get("stand").text(), 2, 50);
    kit::INKEY(10);
    return true;
}

rt::Value MELDEBOX(const rt::Value&, const rt::Value&, const rt::Value&, const rt::Value&, const rt::Value& mz,
                   const rt::Value& ms, const rt::Value& meldetext, const rt::Value& flag,
                   const rt::Value& eingabe) {
    rt::Frame f("MELDEBOX");
    rt::Array GetList = caller_list();
    kit::add_text_entry(GetList, meldetext, mz, ms);
    // An eingabe that is not text counts as no name, the same as a blank one.
    std::string name = eingabe.is_text() ? eingabe.text() : std::string();
    if (rt::ALLTRIM(name).empty()) {
        // flag 0 waits until a key comes; no number does not wait.
        if (flag.is_number())
            kit::INKEY(flag.num());
        else
            kit::INKEY();
        return true;
    }
    // The input sits just after the message: row mz + hz and column ms + length + 2, so ms 5 with
    // a 20-character text puts it at column 27.
    add_input(GetList, name, mz.num() + rt::get("hz").num(), ms.num() + static_cast<double>(rt::LEN(meldetext)) + 2);
    // READGUI does not store its own result, so MELDEBOX stores it in lStatus here.
    rt::assign("lStatus", READGUI(GetList, rt::get("titelzeile")));
    // The return value is the name that was passed in, not the outcome of the form.
    return eingabe;
}

}  // namespace forms
