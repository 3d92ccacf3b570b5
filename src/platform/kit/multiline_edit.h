// The multi-line edit control. Positions are numbered from 1 over the text as stored
// (code page 850 bytes, each line ending in CR LF, both counting as characters), whatever
// the widget does inside: the cursor at position p stands before the p-th character; a
// mark from a to b covers the characters a to b - 1 (a = b: a plain cursor). Lines are
// numbered from 1 as the control numbers them: with word wrap on, the real edit control's
// screen lines when the view lays them out; otherwise the CR LF-separated lines of the text.
// Before the view gives it a real edit control (MleBackend) the control keeps its text in
// the model, which also serves the scripted view.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "kit/dialog_window.h"

namespace kit {

// The real edit control behind a MultiLineEdit (the Qt view's, mapping positions). It
// keeps the stored text byte for byte: what it returns is the text it was given with only
// the user's edits applied, whatever the widget shows.
class MleBackend {
public:
    virtual ~MleBackend() = default;
    virtual std::string text() = 0;
    virtual void set_text(const std::string& t) = 0;
    // Replaces the stored characters from to to - 1 with t (1-based stored positions).
    virtual void replace(int from, int to, const std::string& t) = 0;
    // The mark as (anchor, cursor), 1-based stored positions.
    virtual std::pair<int, int> mark() = 0;
    virtual void set_mark(int from, int to) = 0;
    virtual int first_visible() = 0;
    // The first positions of the control's screen lines, in order, when it wraps long lines;
    // empty when it does not (lines are then the CR LF lines).
    virtual std::vector<int> screen_lines() = 0;
    // The control's own handling of a key event.
    virtual void key(const Event& e) = 0;
    // Word wrap, read-only, font, geometry or visibility changed.
    virtual void sync() = 0;
};

class MultiLineEdit : public Widget {
public:
    MultiLineEdit();
    ~MultiLineEdit() override;
    std::string class_name() const override { return "XbpMLE"; }

    bool word_wrap = true;
    bool horiz_scroll = false;
    bool editable = true;
    bool border = true;

    std::string get_text();
    void set_text(const std::string& t);
    // Cursor position (1-based); the cursor end of the mark.
    int cursor_pos();
    void set_cursor_pos(int p);  // nothing marked
    // Line (1-based) of a position; first position of a line, 0 for a line that does not exist.
    int line_of(int pos);
    int line_start(int line);
    // First visible position.
    int first_visible();
    // The mark (from, to) with from <= to; set_mark(a, b) marks a to b - 1, the cursor at b.
    std::pair<int, int> get_mark();
    void set_mark(int from, int to);
    // Deletes the marked characters (a plain cursor deletes nothing).
    void delete_mark();
    // Inserts text at position pos (0: at the cursor); the cursor goes after it.
    void insert(int pos, const std::string& t);
    void set_word_wrap(bool on);
    void set_editable(bool on);
    void set_size(int w, int h);
    void set_pos(int px, int py);

    // Standard handling of a key (characters, Enter, Backspace, Delete, arrows, Home, End).
    void handle_event(const Event& e) override;

    // Attached by the view when the control's dialog is shown.
    void attach(std::unique_ptr<MleBackend> b);
    MleBackend* backend() { return backend_.get(); }

private:
    // The first positions of the screen lines, or empty for CR LF lines.
    std::vector<int> screen_lines();
    void replace(int from, int to, const std::string& s);

    std::unique_ptr<MleBackend> backend_;
    std::string text_;
    int anchor_ = 1, cursor_ = 1;
};

}  // namespace kit
