// The modal form runner (DC_READGUI). It owns the state of a running form: the focus, the
// edit buffer of the focused input, validation, the key handler and the exit code. It shows
// the form through the view and pulls the user's events from it; every block of the form
// (validation, action, key handler, display block, extra block) runs here, so an rt::Error
// or rt::Quit they raise leaves through DC_READGUI with the form closed.
//
// Behaviour:
// - Focus moves through inputs and buttons in list order (Tab, Down, Enter on an input
//   forward; Shift+Tab, Up backward; wrapping round). Leaving an input writes its buffer
//   into the bound variable or field and then runs its validation; a false result keeps
//   the focus there, the cursor back at its start. Enter in the last input of a form without buttons accepts the form.
//   Esc cancels. Enter or Space on a button presses it.
// - The key handler, when given, sees every event first: 1 the runner's own handling,
//   5 end cancelled, 6 end accepted, 7 previous entry, 8 next entry, 12 confirm the focused
//   entry as Enter does (an input is left forward and may accept the form, a button is
//   pressed) whatever the key was; any other result counts as 1.
// - Key bindings (SETKEY, SETAPPEVENT) run for keys the handler leaves to the runner.
// - Accepting (exit code 6, from a button action, the key handler or Enter) writes the
//   focused input back and validates it; a false validation keeps the form open.
//   Cancelling writes nothing more: what was written when inputs were left stays.
// - The result is true after 6, false after 5 or a window closed in any other way.
//   The list is not emptied (the form loops of the system do that).
//
// Usage (a J/N question; the scripted view plays the keys in tests):
//     rt::Array GetList = rt::array();
//     rt::AADD(GetList, kit::DC_GETTEMPLATE(12, 1));
//     kit::DC_GETLISTSET(GetList, 3, "Noch ein Objekt J/N ");
//     kit::DC_GETLISTSET(GetList, 5, 3);  kit::DC_GETLISTSET(GetList, 6, 5);
//     rt::AADD(GetList, kit::DC_GETTEMPLATE(2, 0));
//     kit::DC_GETLISTSET(GetList, 4, kit::DC_GETANCHORCB("antwort2", {}, rt::get("antwort2"), "!",
//                                                        {}, {}, {}, "antwort2"));
//     kit::DC_GETLISTSET(GetList, 5, 3 - 0.15);  kit::DC_GETLISTSET(GetList, 6, 27);
//     kit::DC_GETLISTSET(GetList, 12, "!");
//     kit::DC_GETLISTSET(GetList, 14, rt::block([](auto) {
//         return rt::Value(rt::IN(rt::mvar("antwort2").text(), "JN")); }));
//     bool ok = kit::DC_READGUI({GetList, titelzeile, options});  // further arguments NIL
//     rt::ASIZE(GetList, 0);
#pragma once

#include <initializer_list>
#include <memory>
#include <span>
#include <vector>

#include "data_link.h"
#include "dialog_window.h"
#include "edit_buffer.h"
#include "view.h"

namespace kit {

class FormRunner {
public:
    // args: the 30 positional arguments of DC_READGUI (missing ones are NIL).
    explicit FormRunner(std::span<const rt::Value> args);
    bool run();

    // DC_READGUIEVENT on this form.
    void end_with(int code);
    // DC_GETREFRESH on this form: inputs show their bound values again.
    void refresh();
    const rt::Array& list() const { return list_; }

    // The innermost running form; the running form of a list (null when none).
    static FormRunner* current();
    static FormRunner* of(const rt::Array& list);

    // State as shown (for views and tests).
    FormState state();

private:
    struct Item {
        rt::Value entry;
        EntryKind kind = EntryKind::Other;
        std::shared_ptr<EntryWidget> obj;
        std::shared_ptr<DataLink> link;
        rt::Value picture;
    };

    void handle(const Event& e);
    void own_key(int key);
    void confirm();
    bool leave_input(bool validate);
    bool validate_focused();
    void move(int dir);
    void focus_on(int i);
    void press(int i);
    int next_focusable(int from, int dir) const;
    bool is_input(int i) const { return i >= 0 && items_[i].kind == EntryKind::Input; }
    int item_of(const std::shared_ptr<rt::Object>& target) const;
    void load_buffer();

    rt::Array list_;
    std::string title_;
    rt::Value options_, handler_, extra_;
    bool fit_ = true;
    std::vector<Item> items_;
    std::shared_ptr<Dialog> dialog_;
    int focus_ = -1;
    EditBuffer buf_;
    int exit_ = 0;
    bool accept_checked_ = false;
    int depth_ = 0;
};

// DC_READGUI with its positional arguments: 1 GetList, 2 title, 3 options (94 elements:
// 3 height, 4 width, 7 text font, 8 field font, 27 background colour, 59 the inputs' colour
// pairs {{fg, bg} of the input with the focus, {fg, bg} of the other inputs}), 5 handler block
// (8 parameters, the 7th by reference), 8 fit flag, 13 extra block (run once the dialog is
// shown); the others are kept for their meaning in the kit and not used.
bool DC_READGUI(std::span<const rt::Value> args);
bool DC_READGUI(std::initializer_list<rt::Value> args);
// DC_READGUIEVENT(code, GetList): ends the running form of that list (the innermost form
// when the list runs no form) with exit code 6 (accepted) or 5 (cancelled).
void DC_READGUIEVENT(int code, const rt::Array& list = {});
// DC_GETREFRESH(GetList): every entry shows the current value of what it is bound to.
void DC_GETREFRESH(const rt::Array& list = {});

// A form's list as the form's own blocks refer to it. The list holds its entries and an
// entry its blocks, so a block that held the list itself would keep the whole form alive
// after it closed; a block captures ListRef(GetList) instead. While the form runs, its
// runner holds the list.
using ListRef = std::weak_ptr<std::vector<rt::Value>>;
void DC_READGUIEVENT(int code, const ListRef& list);
void DC_GETREFRESH(const ListRef& list);

}  // namespace kit
