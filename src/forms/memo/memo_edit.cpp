#include "memo_edit.h"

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
    const std::string first = kit::DC_LANGMSG(edit_mode ? kit::langmsg::Save : kit::langmsg::Quit);
    const std::string abort = kit::DC_LANGMSG(kit::langmsg::Cancel), help = kit::DC_LANGMSG(kit::langmsg::Help);
    const std::string zeilen = kit::DC_LANGMSG(kit::langmsg::Lines), spalten = kit::DC_LANGMSG(kit::langmsg::Columns);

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

std::string DC_GUIMEMOEDIT(std::span<rt::Value> args) {
    // 1. Defaults (nLineLen, nTabSize, nTextRow, nTextCol, nWinRow, nWinCol are accepted
    //    and not used).
    rt::Value memo_arg = arg(args, 1);
    std::string cMemo = memo_arg.is_text() ? memo_arg.text() : std::string();
    double nTop = num_arg(args, 2, 0), nLeft = num_arg(args, 3, 0);
    double nBottom = num_arg(args, 4, 24), nRight = num_arg(args, 5, 80);
    bool lEditMode = log_arg(args, 6, true);
    rt::Value bcUserFunc = arg(args, 7);
    rt::Value heading = arg(args, 14);
    std::string cHeading = heading.is_text() ? heading.text() : std::string();
    bool lDestroy = log_arg(args, 16, true);
    bool lWordWrap = log_arg(args, 17, true);
    bool lModal = log_arg(args, 18, true);

    // 2.-4. Sizes and positions.
    const kit::Widget& parent = dialog_parent();
    MemoLayout L = memo_layout(nTop, nLeft, nBottom, nRight, lEditMode, parent.width, parent.height);

    // 5. The initial text, returned when the user cancels.
    const std::string cMemoSave = cMemo;
    auto lAbort = std::make_shared<bool>(false);

    // 6. The dialog, hidden until its controls are there.
    auto dlg = std::make_shared<kit::Dialog>();
    place(*dlg, L.dialog);
    dlg->tasklist = true;
    dlg->title = cHeading;
    dlg->icon = kit::DC_ICONDEFAULT();
    if (auto owner = std::dynamic_pointer_cast<kit::Dialog>(kit::SETAPPWINDOW())) dlg->owner = owner;
    if (lModal) dlg->modal_state = 2;
    dlg->background = 15;
    dlg->font = textfont();
    dlg->create();

    // 7. The edit control.
    auto mle = dlg->add(std::make_shared<kit::MultiLineEdit>());
    place(*mle, L.edit);
    mle->font = memofont();
    mle->word_wrap = lWordWrap;
    mle->horiz_scroll = !lWordWrap;
    mle->editable = lEditMode;
    mle->set_text(cMemo);
    mle->border = true;
    // 8. On a resize the edit control takes the client area less 20 by 60; it and every
    //    other control keep their positions from the lower left corner, so the view places
    //    them anew against the new height.
    std::weak_ptr<kit::MultiLineEdit> weak_mle = mle;
    dlg->resize = rt::block([weak_mle](std::span<rt::Value> a) {
        auto m = weak_mle.lock();
        if (!m || a.size() < 2 || !a[1].is_array() || a[1].array()->size() < 2) return rt::Value();
        const rt::Array& size = a[1].array();
        m->set_size(static_cast<int>((*size)[0].num()) - 20, static_cast<int>((*size)[1].num()) - 60);
        if (m->parent)
            for (auto& c : m->parent->children)
                if (c != m) c->changed();
        return rt::Value();
    });

    // 9. Push buttons.
    std::weak_ptr<kit::Dialog> weak = dlg;
    auto closer = [weak, lAbort](bool abort) {
        return rt::block([weak, lAbort, abort](std::span<rt::Value>) {
            *lAbort = abort;
            kit::PostAppEvent(kit::kEvClose, {}, {}, weak.lock());
            return rt::Value();
        });
    };
    for (int i = 0; i < L.button_count; ++i) {
        auto b = dlg->add(std::make_shared<kit::PushButton>());
        place(*b, L.buttons[i]);
        b->font = feldfont();
        switch (i) {
            case 0:
                b->caption = kit::DC_LANGMSG(lEditMode ? kit::langmsg::Save : kit::langmsg::Quit);
                b->action = closer(false);
                break;
            case 1:
                b->caption = kit::DC_LANGMSG(kit::langmsg::Cancel);
                b->action = closer(true);
                break;
            default:
                b->caption = kit::DC_LANGMSG(kit::langmsg::Help);
                b->action = rt::block([weak](std::span<rt::Value>) {
                    DC_GUIMEMOHELP(weak.lock());
                    return rt::Value();
                });
        }
    }

    // 10. The line and column box.
    auto box = dlg->add(std::make_shared<kit::Static>());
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

    // 11. Show the edit control, then the dialog.
    mle->visible = true;
    dlg->show();

    // 12. The user function: a procedure's name or a callable; anything else means none.
    rt::Value user_func;
    if (bcUserFunc.is_block()) {
        user_func = bcUserFunc;
    } else if (bcUserFunc.is_text()) {
        auto it = procedures().find(rt::UPPER(rt::ALLTRIM(bcUserFunc.text())));
        if (it != procedures().end()) user_func = it->second;
    }

    // 13. Focus on the edit control, cursor at the start.
    kit::SETAPPFOCUS(mle);
    mle->set_cursor_pos(1);

    // The event loop.
    const rt::Value page = nBottom - nTop + 1;
    std::shared_ptr<rt::Object> mle_obj = mle;
    for (;;) {
        // Nothing runs between events, so waiting for the next one is as good as polling.
        kit::Event e = kit::AppEvent(-1);
        if (e.code == kit::kEvClose) break;
        const bool to_mle = e.code == kit::kEvKeyboard && e.target == mle_obj;
        if (to_mle) DC_GUIMEMONAV(e.mp1, e.mp2, *mle, page);
        if ((e.code == kit::kEvSkip && e.mp1.is_nil()) || !e.target) continue;
        // The navigator's control keys are its own: the edit control's standard bindings of
        // the same keys (select all, cut, copy, redo in a widget toolkit) must not undo its
        // move or mark the whole text. Backspace and Ctrl+V stay the control's.
        if (!(to_mle && navigator_key(e.mp1))) kit::handle_event(e);
        if (e.code == kit::kEvKeyboard && e.mp1.is_number()) {
            int key = static_cast<int>(e.mp1.num());
            if (key == kit::kKeyEsc) {
                set_memoabbruch(true);
                break;
            }
            if (key == key_ctrl('W')) {
                set_memoabbruch(false);
                break;
            }
            if (!user_func.is_nil() && user_function_key(key)) rt::EVAL(user_func, {key, mle_obj});
        }
        int p = mle->cursor_pos();
        int line = mle->line_of(p);
        line_value->set_caption(display_number(line));
        col_value->set_caption(display_number(p - mle->line_start(line) + 1));
    }

    // Ending.
    std::string result;
    if (*lAbort) {
        result = cMemoSave;
        set_memoabbruch(true);
    } else {
        result = mle->get_text();
    }
    if (args.size() >= 15) args[14] = rt::Value(std::shared_ptr<rt::Object>(dlg));
    if (lDestroy) {
        dlg->modal_state = 1;
        dlg->destroy();
    }
    return result;
}

int DC_GUIMEMONAV(const rt::Value& mp1, const rt::Value& mp2, kit::MultiLineEdit& oMLE, const rt::Value& nRows) {
    (void)mp2;
    if (!mp1.is_number()) return 0;
    const int key = static_cast<int>(mp1.num());
    // Its table: the navigator's keys, and Backspace and Ctrl+V, which stay the control's own.
    if (!navigator_key(mp1) && key != kit::kKeyBackspace && key != key_ctrl('V')) return 0;
    const int rows = nRows.is_number() ? static_cast<int>(nRows.num()) : oMLE.height / 20;
    std::shared_ptr<kit::Widget> had_focus = kit::focus_widget();

    int p = oMLE.cursor_pos();
    const int r = oMLE.line_of(p);
    const int s = oMLE.line_start(r);
    const int c = p - s + 1;
    const int e = oMLE.line_start(r + 1);
    const std::string t = oMLE.get_text();
    const int n = static_cast<int>(t.size());
    const bool editable = oMLE.editable;

    auto at = [&](int q) { return q >= 1 && q <= n ? t[q - 1] : '\0'; };
    auto separator = [&](int q) {
        char ch = at(q);
        return ch == ' ' || ch == '\n' || ch == '\r';
    };
    // A position never splits a CR LF pair (the stored text keeps its line ends): one that
    // would stand between CR and LF goes before the CR (dir -1) or after the LF (dir +1).
    auto whole = [&](int q, int dir) { return q >= 2 && q <= n && at(q - 1) == '\r' && at(q) == '\n' ? q + dir : q; };
    auto word_scans = [&](int& q) {
        while (!separator(q) && q < n) ++q;
        while (separator(q) && q < n) ++q;
    };
    // Line moves keep the column; a column beyond the end of the target line (a to b - 1,
    // b the start of the line after it) stops at that line's last position, before its
    // CR LF when it ends in one.
    auto same_column = [&](int a, int b) {
        int q = a + c - 1;
        int end = b ? whole(b - 1, -1) : n + 1;
        return std::min(q, end);
    };

    // Moves outside the text are brought into range: the cursor stays where it is for
    // Ctrl+E on the first line, Ctrl+X on the last line, Ctrl+S at position 1 and Ctrl+D at
    // the end of the text; a move down into the last line keeps its column up to the end of
    // the text.
    int to = 0;  // new cursor position, 0: none
    switch (key) {
        case kit::kKeyBackspace:  // the edit control's own
        case key_ctrl('V'):       // the edit control's own
            break;
        case key_ctrl('G'):  // the character after the cursor (a line end as a whole)
            if (editable && p <= n) {
                oMLE.set_mark(p, whole(p + 1, +1));
                oMLE.delete_mark();
            }
            break;
        case key_ctrl('E'): {  // one line up
            int a = oMLE.line_start(r - 1);
            to = a ? same_column(a, s) : p;
            break;
        }
        case key_ctrl('X'): {  // one line down
            int a = oMLE.line_start(r + 1);
            to = a ? same_column(a, oMLE.line_start(r + 2)) : p;
            break;
        }
        case key_ctrl('R'): {  // a page up, never before position 1
            int a = oMLE.line_start(r - rows);
            to = a ? same_column(a, oMLE.line_start(r - rows + 1)) : 1;
            to = std::max(to, 1);
            break;
        }
        case key_ctrl('C'): {  // a page down, never beyond the text's length
            int a = oMLE.line_start(r + rows);
            int b = oMLE.line_start(r + rows + 1);
            to = b == 0 ? n : same_column(a, b);
            to = std::max(std::min(to, n), 1);
            to = whole(to, -1);
            break;
        }
        case key_ctrl('S'):
            to = p > 1 ? whole(p - 1, -1) : p;
            break;
        case key_ctrl('D'):
            to = p <= n ? whole(p + 1, +1) : p;
            break;
        case key_ctrl('A'): {  // word left
            int q = p - 1;
            while (separator(q) && q > 1) --q;
            while (!separator(q) && q > 1) --q;
            to = whole(std::max(q + 1, 1), -1);
            break;
        }
        case key_ctrl('F'): {  // word right
            int q = p + 1;
            word_scans(q);
            to = whole(std::min(q - 1, n + 1), +1);
            break;
        }
        case key_ctrl('T'): {  // delete to the next word
            if (editable) {
                int q = p + 1;
                word_scans(q);
                oMLE.set_mark(p, whole(q, +1));
                oMLE.delete_mark();
            }
            break;
        }
        case key_ctrl('N'):  // an empty line above the current one
            if (editable) oMLE.insert(s, "\r\n");
            break;
        case key_ctrl('Y'):  // the current line with its line break; the last line to the end
            if (editable) {
                oMLE.set_mark(s, e ? e : n + 1);
                oMLE.delete_mark();
            }
            break;
    }
    if (to) oMLE.set_cursor_pos(to);

    // Redisplay: when the cursor's line lies outside the visible page (the line number is
    // compared with the first visible character position), a blank inserted and deleted
    // again at the cursor makes the control scroll to it; the text stays as it was.
    int q = oMLE.cursor_pos();
    int f = oMLE.first_visible();
    int line = oMLE.line_of(q);
    if (line < f || line > f + rows - 1) {
        if (editable) {
            oMLE.insert(q, " ");
            oMLE.set_mark(q, q + 1);
            oMLE.delete_mark();
        } else {
            oMLE.set_cursor_pos(q);
        }
    }
    if (had_focus) kit::SETAPPFOCUS(had_focus);
    return 0;
}

std::string memo_help_text() {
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
