// The scripted view: a headless view for tests and demos. A script gives, window by
// window in the order they open, the keys and clicks to play; the view records what the
// user would have seen (forms with their title, entries, kinds, positions, captions and
// focus; message boxes with their lines; other windows) for assertions. Waits run on a
// virtual clock: a box with a wait and no steps of its own closes at once on that clock.
// A window that waits for input the script does not give fails with a ScriptError.
//
//     kit::scripted::ScriptedView v;
//     v.script().form().keys("n").key(kit::kKeyEnter);   // the first form: type n, Enter
//     v.script().form().click("OK");                       // the second form
//     kit::set_view(&v);
//     ... run the procedure ...
//     EXPECT_EQ(v.forms()[0].opened.title, "Netzwerkmeldung             ");
//     EXPECT_EQ(v.boxes()[0].lines[1], "...");
#pragma once

#include <deque>
#include <stdexcept>
#include <string>
#include <vector>

#include "kit/view.h"

namespace kit::scripted {

struct ScriptError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

enum class WindowKind { Form, Box, Wait, Dialog };

struct Step {
    enum Kind { Key, Click, Focus, Close, Wait, Post } kind = Key;
    int key = 0;
    std::string target;  // button caption ("&" ignored, blanks trimmed) or input name
    double seconds = 0;
    Event event;  // Post: an event as it is
};

struct Section {
    WindowKind kind = WindowKind::Form;
    std::deque<Step> steps;
};

class Script {
public:
    // A new section for the next window of that kind.
    Script& form();
    Script& box();
    Script& inkey();
    Script& dialog();
    // Steps of the last section.
    Script& keys(std::string_view utf8);  // each character a key event
    Script& key(int code);
    Script& click(std::string caption);   // a button of the form (or the box's button: "")
    Script& focus(std::string name);      // a click into the input bound to that name
    Script& close();                      // the window's close button
    Script& wait(double seconds);         // the user does nothing for a while
    Script& post(Event e);                // any event (its target as given)

    std::deque<Section> sections;

private:
    Section& last();
};

// A form as it was shown when it opened and when it last changed.
struct FormRecord {
    FormState opened;
    FormState last;
};

class ScriptedView : public View {
public:
    Script& script() { return script_; }

    const std::vector<FormRecord>& forms() const { return forms_; }
    const std::vector<BoxState>& boxes() const { return boxes_; }
    // Titles of the generic windows shown (main window, dialogs), in order.
    const std::vector<std::string>& windows() const { return windows_; }
    // The form on screen now (the innermost), or null.
    const FormState* current_form() const;
    // Seconds the virtual clock has run.
    double clock() const { return clock_; }
    void advance(double seconds) { clock_ += seconds; }
    // Steps not played yet (0 when the script was used up).
    std::size_t steps_left() const;
    // Characters refused so far (refuse_char).
    int refused() const { return refused_; }
    // The wait notices shown, in order: the line, and when it came and went on the clock
    // (went is negative while it is shown).
    struct Notice {
        std::string line;
        double came = 0, went = -1;
    };
    const std::vector<Notice>& notices() const { return notices_; }

    void open_form(const FormState& f) override;
    void update_form(const FormState& f) override;
    void close_form() override;
    void open_box(const BoxState& b) override;
    void close_box() override;
    void begin_wait(double seconds) override;
    void end_wait() override;
    std::optional<Event> next_event(double timeout) override;
    double now() override { return clock_; }
    int text_width(std::string_view text, std::string_view font) override;
    void show_window(Dialog& d) override;
    void update_window(Widget& w) override;
    void destroy_window(Dialog& d) override;
    void refuse_char() override { ++refused_; }
    void begin_notice(const std::string& line) override { notices_.push_back({line, clock_}); }
    void end_notice() override {
        if (!notices_.empty() && notices_.back().went < 0) notices_.back().went = clock_;
    }

private:
    struct Open {
        WindowKind kind;
        std::string title;
        int form = -1;  // index into forms_
        const Dialog* dialog = nullptr;
        Section* section = nullptr;
        Section own;  // an empty section for a box or wait the script does not name
        bool bound = false;
    };
    Open& top();
    std::string describe(const Open& o) const;
    Event resolve(const Step& s, const Open& o) const;

    Script script_;
    std::deque<Section> bound_;  // sections taken from the script, kept alive here
    std::deque<Open> open_;
    std::vector<FormRecord> forms_;
    std::vector<BoxState> boxes_;
    std::vector<std::string> windows_;
    double clock_ = 0;
    int refused_ = 0;
    std::vector<Notice> notices_;
};

}  // namespace kit::scripted
