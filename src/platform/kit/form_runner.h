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
//   the focus there, the cursor back at its start. A date input whose text is no date that
//   exists ("31.99.26") is not left: the view's sign of a refused key, nothing written.
//   Enter in the last input of a form without buttons accepts the form.
//   Esc cancels. Enter or Space on a button presses it. Pasted text (kEvPaste) is typed
//   into the input with the focus as keys are, up to the input's width; what the picture
//   refuses is refused with the sign of a refused key.
// - The key handler, when given, sees every event first and answers with an action
//   (kit::action below); any other result counts as action::Default.
// - Key bindings (SETKEY, SETAPPEVENT) run for keys the handler leaves to the runner.
// - Accepting (action::Accept, from a button action, the key handler or Enter) writes the
//   focused input back and validates it; a false validation keeps the form open.
//   Cancelling writes nothing more: what was written when inputs were left stays.
// - A request to end the run (os/quit_signals.h) while the form waits writes the focused
//   input back without its validation and ends the form with os::QUIT's rt::Quit.
// - The result is true after Accept, false after Cancel or a window closed in any other way.
//   The list is not emptied (the form loops of the system do that).
//
// Usage (a J/N question; the scripted view plays the keys in tests):
//     rt::Array GetList = rt::array();
//     kit::add_text_entry(GetList, "Noch ein Objekt J/N ", 3, 5);
//     rt::AADD(GetList, kit::DC_GETTEMPLATE(kit::EntryKind::Input));
//     kit::DC_GETLISTSET(GetList, kit::setting::DataLink,
//                        kit::DC_GETANCHORCB("antwort2", {}, rt::get("antwort2"), "!", {}, {}, {}, "antwort2"));
//     kit::DC_GETLISTSET(GetList, kit::setting::Row, 3 - 0.15);
//     kit::DC_GETLISTSET(GetList, kit::setting::Col, 27);
//     kit::DC_GETLISTSET(GetList, kit::setting::Picture, "!");
//     kit::DC_GETLISTSET(GetList, kit::setting::Validation, rt::block([](auto) {
//         return rt::Value(rt::IN(rt::mvar("antwort2").text(), "JN")); }));
//     bool ok = kit::DC_READGUI({GetList, titelzeile, options});  // further arguments NIL
//     rt::ASIZE(GetList, 0);
#pragma once

#include <initializer_list>
#include <memory>
#include <span>
#include <vector>

#include "kit/data_link.h"
#include "kit/dialog_window.h"
#include "kit/edit_buffer.h"
#include "kit/view.h"

namespace kit {

// What a key handler answers for an event; Cancel and Accept are also the exit codes of a
// form (DC_READGUIEVENT).
namespace action {
inline constexpr int Default = 1;   // the runner's own handling
inline constexpr int Cancel = 5;    // end the form cancelled
inline constexpr int Accept = 6;    // end the form accepted
inline constexpr int Previous = 7;  // focus to the previous entry
inline constexpr int Next = 8;      // focus to the next entry
inline constexpr int Confirm = 12;  // confirm the focused entry as Enter does (an input is left
                                    // forward and may accept the form, a button is pressed)
}  // namespace action

// DC_READGUI's positional arguments (from 1). The runner reads those with a role; the ones
// named by their shape and position are kept without effect here, as are the unnamed.
namespace readgui_arg {
inline constexpr int List = 1;     // the form (GetList)
inline constexpr int Title = 2;
inline constexpr int Options = 3;  // the form options (option below) or NIL
inline constexpr int Handler = 5;  // key handler block: 8 parameters, the 7th by reference
inline constexpr int Browse = 6;   // a reference to the browse object (kept)
inline constexpr int Fit = 8;      // size the window to its entries (true) or keep the options' size
inline constexpr int Extra = 13;   // block run once the dialog is shown
inline constexpr int Flag10 = 10, Flag12 = 12, Flag14 = 14, Flag15 = 15, Flag21 = 21, Flag22 = 22, Flag23 = 23,
                     Flag25 = 25, Flag27 = 27, Flag30 = 30;
inline constexpr int Count = 30;
}  // namespace readgui_arg

// The form options: a list of 94 elements (option n at position n). The runner reads those
// with a role; the ones named by their shape and position are kept without effect here.
namespace option {
inline constexpr int Height = 3;        // window height in pixels
inline constexpr int Width = 4;         // window width in pixels
inline constexpr int TextFont = 7;      // compound font name of texts
inline constexpr int FieldFont = 8;     // compound font name of inputs
inline constexpr int Bitmap = 25;       // background picture (kept)
inline constexpr int Background = 27;   // background colour number
inline constexpr int InputColors = 59;  // {{fg, bg} of the input with the focus, {fg, bg} of the others}
inline constexpr int Flag23 = 23, Flag32 = 32, Flag33 = 33, Flag38 = 38, Flag47 = 47, Flag52 = 52, Flag60 = 60;
inline constexpr int Pair35 = 35, Pair43 = 43, Pair63 = 63, Pair77 = 77;
inline constexpr int Number41 = 41, List51 = 51;
inline constexpr int Count = 94;
}  // namespace option

// Option n (from 1) of a list of form options.
inline rt::Value& option_at(const rt::Array& options, int n) { return (*options)[n - 1]; }

class FormRunner {
public:
    // args: the positional arguments of DC_READGUI (missing ones are NIL).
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

// DC_READGUI with its positional arguments (readgui_arg).
bool DC_READGUI(std::span<const rt::Value> args);
bool DC_READGUI(std::initializer_list<rt::Value> args);
// DC_READGUIEVENT(code, GetList): ends the running form of that list (the innermost form
// when the list runs no form) with exit code action::Accept or action::Cancel.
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
