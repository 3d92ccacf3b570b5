#include "forms/memo/memo_nav.h"

#include <algorithm>
#include <memory>
#include <string>

#include "kit/app_window.h"
#include "kit/keys.h"

namespace forms {

using kit::key_ctrl;

bool memo_navigator_key(const rt::Value& k) {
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
    if (!memo_navigator_key(mp1) && key != kit::kKeyBackspace && key != key_ctrl('V')) return 0;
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

}  // namespace forms
