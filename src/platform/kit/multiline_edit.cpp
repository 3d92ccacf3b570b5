/*
 * Implements the edit control's positions, lines and keys on either its own text and mark or, once
 * attached, an MleBackend, with each accessor choosing the backend when present. Changes made
 * before attach live in text_, anchor_ and cursor_ and are pushed to the backend when it arrives;
 * after that the backend holds the text and mark.
 */
#include "kit/multiline_edit.h"

#include <algorithm>

#include "kit/keys.h"

namespace kit {

namespace {
int clampi(int v, int lo, int hi) { return std::max(lo, std::min(v, hi)); }
}  // namespace

MultiLineEdit::MultiLineEdit() = default;
MultiLineEdit::~MultiLineEdit() = default;

void MultiLineEdit::attach(std::unique_ptr<MleBackend> b) {
    backend_ = std::move(b);
    if (backend_) {
        // The backend starts from the model's text and mark.
        backend_->set_text(text_);
        backend_->set_mark(anchor_, cursor_);
    }
}

std::string MultiLineEdit::get_text() { return backend_ ? backend_->text() : text_; }

void MultiLineEdit::set_text(const std::string& t) {
    text_ = t;
    // Any new text puts the cursor back to the start with nothing marked.
    anchor_ = cursor_ = 1;
    if (backend_) backend_->set_text(t);
}

int MultiLineEdit::cursor_pos() { return backend_ ? backend_->mark().second : cursor_; }

void MultiLineEdit::set_cursor_pos(int p) { set_mark(p, p); }

std::vector<int> MultiLineEdit::screen_lines() {
    return backend_ && word_wrap ? backend_->screen_lines() : std::vector<int>{};
}

int MultiLineEdit::line_of(int pos) {
    if (std::vector<int> starts = screen_lines(); !starts.empty()) {
        auto after = std::upper_bound(starts.begin(), starts.end(), pos);
        return std::max(1, static_cast<int>(after - starts.begin()));
    }
    std::string t = get_text();
    int line = 1;
    int end = clampi(pos - 1, 0, static_cast<int>(t.size()));
    for (int i = 0; i + 1 < static_cast<int>(t.size()) && i + 1 < end + 1; ++i)
        if (t[i] == '\r' && t[i + 1] == '\n' && i + 2 <= end) ++line;
    return line;
}

int MultiLineEdit::line_start(int line) {
    if (line < 1) return 0;
    if (std::vector<int> starts = screen_lines(); !starts.empty())
        return line <= static_cast<int>(starts.size()) ? starts[line - 1] : 0;
    std::string t = get_text();
    if (line == 1) return 1;
    int n = 1;
    for (std::size_t i = 0; i + 1 < t.size(); ++i)
        if (t[i] == '\r' && t[i + 1] == '\n' && ++n == line) return static_cast<int>(i) + 3;
    return 0;
}

int MultiLineEdit::first_visible() { return backend_ ? backend_->first_visible() : 1; }

std::pair<int, int> MultiLineEdit::get_mark() {
    auto [a, c] = backend_ ? backend_->mark() : std::pair<int, int>{anchor_, cursor_};
    return {std::min(a, c), std::max(a, c)};
}

void MultiLineEdit::set_mark(int from, int to) {
    // Positions are clamped to 1..size+1, so every caller gets a mark inside the text.
    int n = static_cast<int>(get_text().size()) + 1;
    anchor_ = clampi(from, 1, n);
    cursor_ = clampi(to, 1, n);
    if (backend_) backend_->set_mark(anchor_, cursor_);
}

void MultiLineEdit::replace(int from, int to, const std::string& s) {
    if (backend_) {
        backend_->replace(from, to, s);
        return;
    }
    // from and to are 1-based with to exclusive; delete_mark and insert pass clamped positions.
    text_.replace(from - 1, to - from, s);
}

void MultiLineEdit::delete_mark() {
    auto [a, b] = get_mark();
    if (a == b) return;
    replace(a, b, "");
    set_mark(a, a);
}

void MultiLineEdit::insert(int pos, const std::string& s) {
    int p = pos > 0 ? pos : cursor_pos();
    p = clampi(p, 1, static_cast<int>(get_text().size()) + 1);
    replace(p, p, s);
    // The cursor is placed after the inserted text, with nothing marked.
    set_mark(p + static_cast<int>(s.size()), p + static_cast<int>(s.size()));
}

void MultiLineEdit::set_word_wrap(bool on) {
    word_wrap = on;
    // Wrapping and horizontal scrolling are kept opposite.
    horiz_scroll = !on;
    if (backend_) backend_->sync();
}

void MultiLineEdit::set_editable(bool on) {
    editable = on;
    if (backend_) backend_->sync();
}

void MultiLineEdit::set_size(int w, int h) {
    width = w;
    height = h;
    if (backend_) backend_->sync();
}

void MultiLineEdit::set_pos(int px, int py) {
    x = px;
    y = py;
    if (backend_) backend_->sync();
}

void MultiLineEdit::handle_event(const Event& e) {
    if (e.code != kEvKeyboard || !e.mp1.is_number()) return;
    // With a backend the control handles every key itself, and none of the code below runs.
    if (backend_) {
        backend_->key(e);
        return;
    }
    int key = static_cast<int>(e.mp1.num());
    int p = cursor_pos();
    int n = static_cast<int>(text_.size());
    auto is_crlf = [&](int pos) { return pos >= 1 && pos < n && text_[pos - 1] == '\r' && text_[pos] == '\n'; };
    switch (key) {
        // The cursor steps over a CR LF pair as one; set_cursor_pos clamps, so Left at 1 stays at
        // 1.
        case kKeyLeft: set_cursor_pos(is_crlf(p - 2) ? p - 2 : p - 1); return;
        case kKeyRight: set_cursor_pos(is_crlf(p) ? p + 2 : p + 1); return;
        case kKeyHome: set_cursor_pos(line_start(line_of(p))); return;
        case kKeyEnd: {
            int next = line_start(line_of(p) + 1);
            // End goes to the CR of the line's ending pair, or past the last character on the last
            // line.
            set_cursor_pos(next ? next - 2 : n + 1);
            return;
        }
        case kKeyUp:
        case kKeyDown: {
            int r = line_of(p), col = p - line_start(r);
            int target = line_start(r + (key == kKeyUp ? -1 : 1));
            if (target == 0) return;
            int after = line_start(line_of(target) + 1);
            int last = after ? after - 2 : n + 1;
            set_cursor_pos(std::min(target + col, last));
            return;
        }
        default: break;
    }
    // Cursor movement works on a read-only control; changes to the text do not.
    if (!editable) return;
    auto [a, b] = get_mark();
    if (key == kKeyBackspace) {
        if (a == b) {
            if (p <= 1) return;
            // With nothing marked, the character or CR LF pair before the cursor is marked and
            // then deleted like a mark.
            set_mark(is_crlf(p - 2) ? p - 2 : p - 1, p);
        }
        delete_mark();
    } else if (key == kKeyDelete) {
        if (a == b) {
            // At the end of the text Delete has nothing to remove.
            if (p > n) return;
            set_mark(p, is_crlf(p) ? p + 2 : p + 1);
        }
        delete_mark();
    } else if (key == kKeyEnter) {
        delete_mark();
        // Enter and typed characters first replace any mark; Enter inserts a CR LF pair.
        insert(0, "\r\n");
    } else if (is_char_key(key)) {
        delete_mark();
        insert(0, std::string(1, static_cast<char>(key)));
    }
}

}  // namespace kit
