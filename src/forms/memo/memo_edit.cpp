#include "forms/memo/memo_edit.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <vector>

#include "forms/memo/memo_help.h"
#include "forms/memo/memo_nav.h"
#include "kit/app_window.h"
#include "kit/dialog_window.h"
#include "kit/event_queue.h"
#include "kit/gui_settings.h"
#include "kit/keys.h"
#include "kit/lang_texts.h"
#include "kit/view.h"
#include "runtime/text.h"
#include "runtime/variables.h"

namespace forms {

namespace {

// A font setting of the program (textfont, feldfont, memofont); its start value while
// the program has not set it.
std::string font_setting(std::string_view name, std::string_view start) {
    if (rt::is_var(name)) {
        rt::Value v = rt::mvar(name);
        if (v.is_text()) return v.text();
    }
    return std::string(start);
}
// "Verdeana" as the suite's programs spell the face of textfont.
std::string textfont() { return font_setting("textfont", "10.Verdeana"); }
std::string feldfont() { return font_setting("feldfont", "10.Verdana"); }
std::string memofont() { return font_setting("memofont", "10.Verdana"); }

double W(std::string_view text, std::string_view font) { return kit::view().text_width(text, font); }

int px(double v) { return static_cast<int>(std::lround(v)); }

void place(kit::Widget& w, const Rect& r) {
    w.x = px(r.x);
    w.y = px(r.y);
    w.width = px(r.w);
    w.height = px(r.h);
}

// Arguments by position (1-based); NIL beyond the end.
rt::Value arg(std::span<rt::Value> a, std::size_t n) { return n <= a.size() ? a[n - 1] : rt::Value(); }
double num_arg(std::span<rt::Value> a, std::size_t n, double def) {
    rt::Value v = arg(a, n);
    return v.is_number() ? v.num() : def;
}
bool log_arg(std::span<rt::Value> a, std::size_t n, bool def) {
    rt::Value v = arg(a, n);
    return v.is_logical() ? v.logical() : def;
}

std::map<std::string, rt::Value>& procedures() {
    static std::map<std::string, rt::Value> m;
    return m;
}

// The parent of the application window; the desktop when it has none.
const kit::Widget& dialog_parent() {
    auto app = kit::SETAPPWINDOW();
    if (app && app->parent) return *app->parent;
    return *kit::AppDesktop();
}

using kit::key_ctrl;
namespace langmsg = kit::langmsg;

// The keys that reach the user function: F1..F12 alone, with Ctrl or with Alt, and Alt with
// a letter A..Z; the kit's key codes carry these flags directly.
bool user_function_key(int k) {
    auto f_key = [k](int mod) { return k >= kit::key_f(1) + mod && k <= kit::key_f(12) + mod; };
    return f_key(0) || f_key(kit::kModCtrl) || f_key(kit::kModAlt) ||
           (k >= kit::key_alt('A') && k <= kit::key_alt('Z'));
}

// The end flag memoabbruch, a public variable (read by no procedure of the system).
void set_memoabbruch(bool v) {
    rt::PUBLIC("memoabbruch");
    rt::assign("memoabbruch", v);
}

// The value of the line and column display: right-aligned in 4 characters.
std::string display_number(int n) { return rt::PADL(std::to_string(n), 4); }

}  // namespace

void register_memo_procedure(std::string_view name, rt::Value block) {
    procedures()[rt::UPPER(name)] = std::move(block);
}

MemoLayout memo_layout(double nTop, double nLeft, double nBottom, double nRight, bool edit_mode,
                       double parent_w, double parent_h) {
    MemoLayout l;
    const std::string tf = textfont(), ff = feldfont();
    const std::string first = kit::DC_LANGMSG(edit_mode ? langmsg::Save : langmsg::Quit);
    const std::string abort = kit::DC_LANGMSG(langmsg::Cancel), help = kit::DC_LANGMSG(langmsg::Help);
    const std::string zeilen = kit::DC_LANGMSG(langmsg::Lines), spalten = kit::DC_LANGMSG(langmsg::Columns);

    l.width = (nRight - nLeft) * 6.5 + 40;
    l.height = (nBottom - nTop) * 16 + 80;
    double least = W(first, tf) + 16 + (edit_mode ? W(abort, tf) + 16 + W(help, tf) + 6 : 0) +
                   W(zeilen + spalten, "8.Helv") + 140;
    l.width = std::max(l.width, least);

    // Centred with the nominal size, although the window is 30 pixels larger.
    l.dialog = {(parent_w - l.width) / 2, (parent_h - l.height) / 2, l.width + 30, l.height + 30};
    l.edit = {10, 45, l.dialog.w - 30, l.dialog.h - 80};

    const std::string captions[3] = {first, abort, help};
    l.button_count = edit_mode ? 3 : 1;
    double x = 10;
    for (int i = 0; i < l.button_count; ++i) {
        double w = W(captions[i], ff) + 6;
        l.buttons[i] = {x, 10, w, 20};
        x += w + 10;
    }

    double S = W(zeilen + spalten, tf) + 120;
    double Wz = W(zeilen, tf), Ws = W(spalten, tf);
    l.box = {l.dialog.w - S - 20, 10, S, 20};
    l.line_label = {10, 2, Wz + 6, 16};
    l.line_value = {Wz + 20, 2, 30, 16};
    l.col_label = {Wz + 70, 2, Ws + 6, 16};
    l.col_value = {Wz + Ws + 85, 2, 30, 16};
    return l;
}

std::string DC_GUIMEMOEDIT(std::initializer_list<rt::Value> args) {
    std::vector<rt::Value> a(args);
    return DC_GUIMEMOEDIT(std::span<rt::Value>(a));
}

namespace {

// The editor's arguments after step 1 (the defaults applied). nLineLen, nTabSize, nTextRow,
// nTextCol, nWinRow and nWinCol are accepted and not used.
struct MemoArgs {
    std::string cMemo;
    double nTop = 0, nLeft = 0, nBottom = 24, nRight = 80;
    bool lEditMode = true;
    rt::Value bcUserFunc;
    std::string cHeading;
    bool lDestroy = true, lWordWrap = true, lModal = true;
};

MemoArgs memo_args(std::span<rt::Value> args) {
    MemoArgs a;
    rt::Value memo = arg(args, 1), heading = arg(args, 14);
    if (memo.is_text()) a.cMemo = memo.text();
    a.nTop = num_arg(args, 2, a.nTop);
    a.nLeft = num_arg(args, 3, a.nLeft);
    a.nBottom = num_arg(args, 4, a.nBottom);
    a.nRight = num_arg(args, 5, a.nRight);
    a.lEditMode = log_arg(args, 6, a.lEditMode);
    a.bcUserFunc = arg(args, 7);
    if (heading.is_text()) a.cHeading = heading.text();
    a.lDestroy = log_arg(args, 16, a.lDestroy);
    a.lWordWrap = log_arg(args, 17, a.lWordWrap);
    a.lModal = log_arg(args, 18, a.lModal);
    return a;
}

// 6. The dialog window, created hidden: modal to the application when lModal.
std::shared_ptr<kit::Dialog> create_dialog(const MemoArgs& a, const MemoLayout& L) {
    auto dlg = std::make_shared<kit::Dialog>();
    place(*dlg, L.dialog);
    dlg->tasklist = true;
    dlg->title = a.cHeading;
    dlg->icon = kit::DC_ICONDEFAULT();
    if (auto owner = std::dynamic_pointer_cast<kit::Dialog>(kit::SETAPPWINDOW())) dlg->owner = owner;
    if (a.lModal) dlg->modal_state = 2;
    dlg->background = 15;
    dlg->font = textfont();
    dlg->create();
    return dlg;
}

// 7. The edit control with the text, and 8. its size following the dialog's.
std::shared_ptr<kit::MultiLineEdit> add_edit_control(kit::Dialog& dlg, const MemoArgs& a, const MemoLayout& L) {
    auto mle = dlg.add(std::make_shared<kit::MultiLineEdit>());
    place(*mle, L.edit);
    mle->font = memofont();
    mle->word_wrap = a.lWordWrap;
    mle->horiz_scroll = !a.lWordWrap;
    mle->editable = a.lEditMode;
    mle->set_text(a.cMemo);
    mle->border = true;
    // On a resize the edit control takes the client area less 20 by 60; it and every other
    // control keep their positions from the lower left corner, so the view places them anew
    // against the new height.
    std::weak_ptr<kit::MultiLineEdit> weak_mle = mle;
    dlg.resize = rt::block([weak_mle](std::span<rt::Value> r) {
        auto m = weak_mle.lock();
        if (!m || r.size() < 2 || !r[1].is_array() || r[1].array()->size() < 2) return rt::Value();
        const rt::Array& size = r[1].array();
        m->set_size(static_cast<int>((*size)[0].num()) - 20, static_cast<int>((*size)[1].num()) - 60);
        if (m->parent)
            for (auto& c : m->parent->children)
                if (c != m) c->changed();
        return rt::Value();
    });
    return mle;
}

// 9. The push buttons: the first and "&Abbrechen" set the abort mark and close the dialog,
// "&Hilfe" shows the key-help window.
void add_buttons(const std::shared_ptr<kit::Dialog>& dlg, const MemoLayout& L, bool edit_mode,
                 const std::shared_ptr<bool>& lAbort) {
    std::weak_ptr<kit::Dialog> weak = dlg;
    auto closer = [weak, lAbort](bool abort) {
        return rt::block([weak, lAbort, abort](std::span<rt::Value>) {
            *lAbort = abort;
            kit::PostAppEvent(kit::kEvClose, {}, {}, weak.lock());
            return rt::Value();
        });
    };
    const rt::Value help = rt::block([weak](std::span<rt::Value>) {
        DC_GUIMEMOHELP(weak.lock());
        return rt::Value();
    });
    const rt::Value actions[3] = {closer(false), closer(true), help};
    const int captions[3] = {edit_mode ? langmsg::Save : langmsg::Quit, langmsg::Cancel, langmsg::Help};
    for (int i = 0; i < L.button_count; ++i) {
        auto b = dlg->add(std::make_shared<kit::PushButton>());
        place(*b, L.buttons[i]);
        b->font = feldfont();
        b->caption = kit::DC_LANGMSG(captions[i]);
        b->action = actions[i];
    }
}

// 10. The line and column box; the loop's step 7 shows the cursor's place in it.
struct LineColumnDisplay {
    std::shared_ptr<kit::Static> line, column;

    void show(kit::MultiLineEdit& mle) const {
        int p = mle.cursor_pos();
        int r = mle.line_of(p);
        line->set_caption(display_number(r));
        column->set_caption(display_number(p - mle.line_start(r) + 1));
    }
};

LineColumnDisplay add_line_column_box(kit::Dialog& dlg, const MemoLayout& L) {
    auto box = dlg.add(std::make_shared<kit::Static>());
    box->type = 12;
    place(*box, L.box);
    auto label = [&box](const Rect& r, std::string font, std::string caption) {
        auto s = box->add(std::make_shared<kit::Static>());
        place(*s, r);
        s->font = std::move(font);
        s->caption = std::move(caption);
        s->visible = true;
        return s;
    };
    label(L.line_label, textfont(), " Zeile");
    auto line_value = label(L.line_value, "10.Courier.Bold", "1");
    label(L.col_label, textfont(), " Spalte");
    auto col_value = label(L.col_value, textfont(), "1");
    return {line_value, col_value};
}

// 12. The user function: a procedure's name or a callable; anything else means none (NIL).
rt::Value user_function(const rt::Value& bcUserFunc) {
    if (bcUserFunc.is_block()) return bcUserFunc;
    if (bcUserFunc.is_text()) {
        auto it = procedures().find(rt::UPPER(rt::ALLTRIM(bcUserFunc.text())));
        if (it != procedures().end()) return it->second;
    }
    return {};
}

// Step 6 of the event loop: the editor's own keys, whatever their target. True when the
// key ends the loop (Esc, Ctrl+W).
bool editor_key(const kit::Event& e, const rt::Value& user_func, const std::shared_ptr<rt::Object>& mle) {
    if (e.code != kit::kEvKeyboard || !e.mp1.is_number()) return false;
    int key = static_cast<int>(e.mp1.num());
    if (key == kit::kKeyEsc) {
        set_memoabbruch(true);
        return true;
    }
    if (key == key_ctrl('W')) {
        set_memoabbruch(false);
        return true;
    }
    if (!user_func.is_nil() && user_function_key(key)) rt::EVAL(user_func, {key, mle});
    return false;
}

// The event loop, until a close event, Esc or Ctrl+W. page: the navigator's lines of a page.
void event_loop(const std::shared_ptr<kit::MultiLineEdit>& mle, const LineColumnDisplay& display,
                const rt::Value& user_func, const rt::Value& page) {
    std::shared_ptr<rt::Object> mle_obj = mle;
    for (;;) {
        // 1. The next event: nothing runs between events, so waiting for it is as good as
        //    polling. 2. A close event ends the loop.
        kit::Event e = kit::AppEvent(-1);
        if (e.code == kit::kEvClose) return;
        // 3. A key for the edit control goes to the navigator first.
        const bool to_mle = e.code == kit::kEvKeyboard && e.target == mle_obj;
        if (to_mle) DC_GUIMEMONAV(e.mp1, e.mp2, *mle, page);
        // 4. Skipped: an empty notification, an event for no object.
        if ((e.code == kit::kEvSkip && e.mp1.is_nil()) || !e.target) continue;
        // 5. Its target handles it. The navigator's control keys are its own: the edit
        //    control's standard bindings of the same keys (select all, cut, copy, redo in a
        //    widget toolkit) must not undo its move or mark the whole text. Backspace and
        //    Ctrl+V stay the control's.
        if (!(to_mle && memo_navigator_key(e.mp1))) kit::handle_event(e);
        // 6. The editor's keys.
        if (editor_key(e, user_func, mle_obj)) return;
        // 7. The line and column display.
        display.show(*mle);
    }
}

}  // namespace

std::string DC_GUIMEMOEDIT(std::span<rt::Value> args) {
    // 1. Defaults.
    const MemoArgs a = memo_args(args);

    // 2.-4. Sizes and positions.
    const kit::Widget& parent = dialog_parent();
    const MemoLayout L = memo_layout(a.nTop, a.nLeft, a.nBottom, a.nRight, a.lEditMode, parent.width, parent.height);

    // 5. The initial text, returned when the user cancels.
    const std::string cMemoSave = a.cMemo;
    auto lAbort = std::make_shared<bool>(false);

    // 6.-10. The dialog, hidden until its controls are there.
    auto dlg = create_dialog(a, L);
    auto mle = add_edit_control(*dlg, a, L);
    add_buttons(dlg, L, a.lEditMode, lAbort);
    const LineColumnDisplay display = add_line_column_box(*dlg, L);

    // 11. Show the edit control, then the dialog.
    mle->visible = true;
    dlg->show();

    // 12. The user function.
    const rt::Value user_func = user_function(a.bcUserFunc);

    // 13. Focus on the edit control, cursor at the start.
    kit::SETAPPFOCUS(mle);
    mle->set_cursor_pos(1);

    event_loop(mle, display, user_func, a.nBottom - a.nTop + 1);

    // Ending: 1. the initial text after "&Abbrechen", else the control's text.
    std::string result;
    if (*lAbort) {
        result = cMemoSave;
        set_memoabbruch(true);
    } else {
        result = mle->get_text();
    }
    if (args.size() >= 15) args[14] = rt::Value(std::shared_ptr<rt::Object>(dlg));
    // 2. Destroyed, or kept for the caller (oDlg).
    if (a.lDestroy) {
        dlg->modal_state = 1;
        dlg->destroy();
    }
    // 3. The text, which the caller stores.
    return result;
}

}  // namespace forms
