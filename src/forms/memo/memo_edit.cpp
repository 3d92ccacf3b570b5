#include "forms/memo/memo_edit.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <vector>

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

// A control key that the navigator handles itself (its table but Backspace and Ctrl+V).
bool navigator_key(const rt::Value& k) {
    if (!k.is_number()) return false;
    switch (static_cast<int>(k.num())) {
        case key_ctrl('G'): case key_ctrl('E'): case key_ctrl('X'): case key_ctrl('R'): case key_ctrl('C'):
        case key_ctrl('S'): case key_ctrl('D'): case key_ctrl('A'): case key_ctrl('F'): case key_ctrl('T'):
        case key_ctrl('N'): case key_ctrl('Y'):
            return true;
        default:
            return false;
    }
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
        if (!(to_mle && navigator_key(e.mp1))) kit::handle_event(e);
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

namespace {

// What the navigator reads from the edit control on entry: p the cursor position, r its
// line, s the first position of line r, c the column, e the first position of line r + 1,
// t the text and n its length; and the position arithmetic of its key table over them.
// A position never splits a CR LF pair (the stored text keeps its line ends).
struct NavEntry {
    explicit NavEntry(kit::MultiLineEdit& m)
        : p(m.cursor_pos()), r(m.line_of(p)), s(m.line_start(r)), c(p - s + 1), e(m.line_start(r + 1)),
          t(m.get_text()), n(static_cast<int>(t.size())) {}

    int p, r, s, c, e;
    std::string t;
    int n;

    char at(int q) const { return q >= 1 && q <= n ? t[q - 1] : '\0'; }
    // The separators: blank, line feed, carriage return.
    bool separator(int q) const {
        char ch = at(q);
        return ch == ' ' || ch == '\n' || ch == '\r';
    }
    // A position that would stand between CR and LF goes before the CR (dir -1) or after
    // the LF (dir +1).
    int whole(int q, int dir) const { return q >= 2 && q <= n && at(q - 1) == '\r' && at(q) == '\n' ? q + dir : q; }
    // Word right's two scans: over the rest of the word, then over the separators.
    void word_scans(int& q) const {
        while (!separator(q) && q < n) ++q;
        while (separator(q) && q < n) ++q;
    }
    // Line moves keep the column; a column beyond the end of the target line (a to b - 1,
    // b the start of the line after it) stops at that line's last position, before its
    // CR LF when it ends in one.
    int same_column(int a, int b) const {
        int q = a + c - 1;
        int end = b ? whole(b - 1, -1) : n + 1;
        return std::min(q, end);
    }
};

// The cursor moves of the key table (Ctrl+E, X, R, C, S, D, A, F): the new position, 0 for
// any other key. Moves outside the text are brought into range: the cursor stays where it
// is for Ctrl+E on the first line, Ctrl+X on the last line, Ctrl+S at position 1 and Ctrl+D
// at the end of the text; a move down into the last line keeps its column up to the end of
// the text.
int cursor_move(int key, const NavEntry& at, kit::MultiLineEdit& oMLE, int rows) {
    const int p = at.p, r = at.r, n = at.n;
    switch (key) {
        case key_ctrl('E'): {  // one line up
            int a = oMLE.line_start(r - 1);
            return a ? at.same_column(a, at.s) : p;
        }
        case key_ctrl('X'): {  // one line down
            int a = oMLE.line_start(r + 1);
            return a ? at.same_column(a, oMLE.line_start(r + 2)) : p;
        }
        case key_ctrl('R'): {  // a page up, never before position 1
            int a = oMLE.line_start(r - rows);
            int to = a ? at.same_column(a, oMLE.line_start(r - rows + 1)) : 1;
            return std::max(to, 1);
        }
        case key_ctrl('C'): {  // a page down, never beyond the text's length
            int a = oMLE.line_start(r + rows);
            int b = oMLE.line_start(r + rows + 1);
            int to = b == 0 ? n : at.same_column(a, b);
            to = std::max(std::min(to, n), 1);
            return at.whole(to, -1);
        }
        case key_ctrl('S'):
            return p > 1 ? at.whole(p - 1, -1) : p;
        case key_ctrl('D'):
            return p <= n ? at.whole(p + 1, +1) : p;
        case key_ctrl('A'): {  // word left
            int q = p - 1;
            while (at.separator(q) && q > 1) --q;
            while (!at.separator(q) && q > 1) --q;
            return at.whole(std::max(q + 1, 1), -1);
        }
        case key_ctrl('F'): {  // word right
            int q = p + 1;
            at.word_scans(q);
            return at.whole(std::min(q - 1, n + 1), +1);
        }
        default:
            return 0;
    }
}

// The edits of the key table (Ctrl+G, T, N, Y), in edit mode only.
void text_edit(int key, const NavEntry& at, kit::MultiLineEdit& oMLE) {
    if (!oMLE.editable) return;
    const int p = at.p;
    switch (key) {
        case key_ctrl('G'):  // the character after the cursor (a line end as a whole)
            if (p <= at.n) {
                oMLE.set_mark(p, at.whole(p + 1, +1));
                oMLE.delete_mark();
            }
            break;
        case key_ctrl('T'): {  // delete to the next word
            int q = p + 1;
            at.word_scans(q);
            oMLE.set_mark(p, at.whole(q, +1));
            oMLE.delete_mark();
            break;
        }
        case key_ctrl('N'):  // an empty line above the current one
            oMLE.insert(at.s, "\r\n");
            break;
        case key_ctrl('Y'):  // the current line with its line break; the last line to the end
            oMLE.set_mark(at.s, at.e ? at.e : at.n + 1);
            oMLE.delete_mark();
            break;
    }
}

// After every key, 1. and 2.: when the cursor's line lies outside the visible page (the
// line number is compared with the first visible character position), a blank inserted and
// deleted again at the cursor makes the control scroll to it; the text stays as it was.
void scroll_to_cursor(kit::MultiLineEdit& oMLE, int rows) {
    int q = oMLE.cursor_pos();
    int f = oMLE.first_visible();
    int line = oMLE.line_of(q);
    if (line >= f && line <= f + rows - 1) return;
    if (oMLE.editable) {
        oMLE.insert(q, " ");
        oMLE.set_mark(q, q + 1);
        oMLE.delete_mark();
    } else {
        oMLE.set_cursor_pos(q);
    }
}

}  // namespace

int DC_GUIMEMONAV(const rt::Value& mp1, const rt::Value& mp2, kit::MultiLineEdit& oMLE, const rt::Value& nRows) {
    (void)mp2;
    if (!mp1.is_number()) return 0;
    const int key = static_cast<int>(mp1.num());
    // Its table: the navigator's keys, and Backspace and Ctrl+V, which stay the control's own.
    if (!navigator_key(mp1) && key != kit::kKeyBackspace && key != key_ctrl('V')) return 0;
    const int rows = nRows.is_number() ? static_cast<int>(nRows.num()) : oMLE.height / 20;

    // On entry: the window with the input focus, and the edit control's state.
    std::shared_ptr<kit::Widget> had_focus = kit::focus_widget();
    const NavEntry at(oMLE);

    // The key: a move puts the cursor at the new position with nothing marked.
    if (int to = cursor_move(key, at, oMLE, rows)) oMLE.set_cursor_pos(to);
    text_edit(key, at, oMLE);

    // After every key: 1.-2. the cursor's line on the page; 3. the focus back.
    scroll_to_cursor(oMLE, rows);
    if (had_focus) kit::SETAPPFOCUS(had_focus);
    return 0;
}

std::string memo_help_text() {
    // The lines as the suite's other programs show them, slips included ("aufwaets",
    // "blaetert", "Bild unten" moving a page up, "Zeilenafang", "bist", "Zeilende",
    // "Einf[en", "Zischenspeicher"): keep them so.
    static const char* const kLines[] = {
    " Taste                            Beschreibung",  // 46
    " ------------------              -------------------------------------------",  // 76
    " Pfeil links                     bewegt Cursor ein Zeichen nach links",  // 69
    " Shift+Pfeil links            markiert ein Zeichen links  ",  // 58
    " Shift+Strg+Pfeil links   markiert ein Wort links",  // 49
    " Pfeil rechts                   bewegt Cursor ein Zeichen nach rechts",  // 69
    " Shift+Pfeil rechts         markiert ein Zeichen rechts  ",  // 57
    " Shift+Strg+Pfeil rechts markiert ein Wort rechts",  // 49
    " Pfeil hoch                     bewegt Cursor eine Zeile aufwaets",  // 65
    " Shift+Pfeil hoch            markiert eine Zeile nach oben",  // 58
    " Pfeil ab                         bewegt Cursor eine Zeile abwaerts",  // 67
    " Shift+Pfeil ab               markiert eine Zeile nach unten",  // 60
    " Bild hoch                     blaetert eine Seite hoch",  // 55
    " Bild unten                    bewegt eine Seite hoch",  // 53
    " Pos1                            bewegt zum Beginn der Zeile",  // 60
    " Shift+Pos1                  markiert alle Zeichen bis Zeilenafang",  // 66
    " Strg+Pos1                    bewegt zum Textanfang",  // 51
    " Shift+Strg+Pos1           markiert alle Zeichen bist Textanfang",  // 64
    " End                             bewegt zum Zeilenende",  // 54
    " Shift+End                     markiert alle Zeichen bis Zeilende",  // 65
    " Strg+End                       bewegt zum Textende",  // 51
    " Shift+Strg+Ende           markiert alle Zeichen bis Textende",  // 61
    " Shift+Einf[en             ersetzt markierte Zeichen durch Zwischenspeicher",  // 75
    " Ctrl+Einf[en               kopiert in den Zischenspeicher",  // 58
    };
    std::string s;
    for (const char* l : kLines) s += std::string(l) + "\r\n";
    return s + "\r\n";
}

void DC_GUIMEMOHELP(const std::shared_ptr<kit::Dialog>& over) {
    auto app = kit::SETAPPWINDOW();
    const kit::Widget& parent = app && app->parent ? *app->parent : *kit::AppDesktop();
    std::shared_ptr<kit::Widget> had_focus = kit::focus_widget();

    // 1. Centred with the height 400, although the window is 340 high. Modal over the
    //    window it is called from, which waits for it.
    auto win = std::make_shared<kit::Dialog>();
    win->owner = over;
    win->modal_state = 2;
    win->x = (parent.width - 600) / 2;
    win->y = (parent.height - 400) / 2;
    win->width = 600;
    win->height = 340;
    win->title = "Memo Editing Keys";
    win->background = 15;
    win->font = feldfont();
    win->create();

    // 2. The key list, read only.
    auto mle = win->add(std::make_shared<kit::MultiLineEdit>());
    mle->x = 10;
    mle->y = 40;
    mle->width = 570;
    mle->height = 260;
    mle->editable = false;
    mle->set_text(memo_help_text());
    mle->visible = true;

    // 3. "Ok" closes the window.
    auto ok = win->add(std::make_shared<kit::PushButton>());
    ok->x = 10;
    ok->y = 10;
    ok->width = 50;
    ok->height = 22;
    ok->caption = "Ok";
    std::weak_ptr<kit::Dialog> weak = win;
    ok->action = rt::block([weak](std::span<rt::Value>) {
        kit::PostAppEvent(kit::kEvClose, {}, {}, weak.lock());
        return rt::Value();
    });
    win->show();
    // The keys scroll the list.
    kit::SETAPPFOCUS(mle);

    // 4. Its own loop: every event of the program passes here while it is open.
    for (;;) {
        kit::Event e = kit::AppEvent(-1);
        if (e.code == kit::kEvClose) break;
        if ((e.code == kit::kEvSkip && e.mp1.is_nil()) || !e.target) continue;
        kit::handle_event(e);
        if (e.code == kit::kEvKeyboard && e.mp1.is_number() && static_cast<int>(e.mp1.num()) == kit::kKeyEsc) break;
    }
    // 5. The window it was called from goes on with its focus.
    win->destroy();
    kit::SETAPPFOCUS(had_focus);
}

}  // namespace forms
