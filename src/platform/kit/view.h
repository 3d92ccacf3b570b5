// The view: what puts the kit's windows on a screen (Qt) or into a record (scripted).
// The model drives it. The form runner hands it the state of a form to show and PULLS
// events from it (next_event); a view never calls into the model from its own event
// handling, so the system's blocks (validations, actions, key handlers, display blocks)
// run only inside the runner, and errors they raise travel up through the runner.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kit/entry.h"
#include "kit/event.h"

namespace kit {

class Dialog;
class Widget;

// One entry of a running form as it is shown.
struct ShownEntry {
    int index = 0;  // position in the form list, from 1
    EntryKind kind = EntryKind::Text;
    double row = 0, col = 0;       // form grid units
    double width = 0, height = 1;  // grid units (derived from the text when not set)
    std::string text;              // caption, display value or input text (code page 850)
    std::string name;              // an input's bound name as the link has it
    std::string tooltip;
    std::string label;             // what a screen reader names an input or button by
                                   // (entry_labels.h)
    std::string font;              // compound font name; "" means the form's font
    std::optional<int> fg, bg;     // colour numbers (formats.md); none: the kit's colour;
                                   // an input's follow the focus (form option 59)
    std::optional<int> rest_fg, rest_bg;  // an input's colours without the focus (shown
                                          // also on the focused one while its window is not active)
    bool focusable = false;        // inputs and buttons
    bool display = false;          // caption is a display block
    int cursor = 0;                // input cursor (0-based) when it has the focus
    std::shared_ptr<rt::Object> object;  // the entry's window object (event target)
};

// A running form as it is shown.
struct FormState {
    int depth = 0;  // 1 for the first form, 2 for a form run from it, ...
    std::string title;
    int win_w = 1400, win_h = 800;  // window size option
    double grid_cols = 200, grid_rows = 40;  // form grid: the frame entry's size, else 200 x 40
    bool fit = true;                 // size the window to its entries
    std::string text_font, field_font;
    std::optional<int> bg;           // form background colour option
    int default_fg = -1, default_bg = -2;  // the kit's default colour setting (DC_SETCOLOR)
    std::vector<ShownEntry> entries;
    int focus = -1;  // index into entries
};

// A message box as it is shown.
struct BoxState {
    std::vector<std::string> lines;  // code page 850
    std::string font;
    double wait = 0;  // seconds; 0 or less: until the user closes it
    bool question = false;
    std::string title;
    // Button captions, the first the default (Enter); none: one "OK" button.
    std::vector<std::string> buttons;
};

class View {
public:
    virtual ~View() = default;

    // Forms: opened modal over the application window (or the form below), updated after
    // every event, closed when the runner ends.
    virtual void open_form(const FormState& f) = 0;
    virtual void update_form(const FormState& f) = 0;
    virtual void close_form() = 0;

    virtual void open_box(const BoxState& b) = 0;
    virtual void close_box() = 0;

    // INKEY's wait: keys go to the waiter, no form takes input.
    virtual void begin_wait(double seconds) { (void)seconds; }
    virtual void end_wait() {}
    // A wait for what another program holds (WaitNotice): the wait cursor and a line saying
    // what is waited for, shown over the windows until it ends.
    virtual void begin_notice(const std::string& line) { (void)line; }
    virtual void end_notice() {}

    // The next event of the user, waiting at most timeout seconds (negative: no limit);
    // none after the time-out. Must not spin the processor while it waits.
    virtual std::optional<Event> next_event(double timeout) = 0;
    // Seconds on the view's clock (waits are measured on it).
    virtual double now() = 0;

    // Text measurement: width in pixels of a text in a compound font.
    virtual int text_width(std::string_view text, std::string_view font) = 0;

    // Generic windows (main window, dialogs of their own loops): shown, changed, destroyed.
    virtual void show_window(Dialog& d) = 0;
    virtual void update_window(Widget& w) = 0;
    virtual void destroy_window(Dialog& d) = 0;
    virtual void set_focus(Widget& w) { (void)w; }
    // A character typed was refused: the code page lacks it, or the focused input cannot
    // hold it under its picture. Nothing of it is shown or stored; the view gives the sign
    // of a refused key, the same wherever it was typed.
    virtual void refuse_char() {}
};

// W(text, font): the width in pixels of a text in a compound font, as the view measures it
// (an estimate of 0.7 times the point size a character without a view).
int text_width(std::string_view text, std::string_view font);

// The view the kit works with (installed at start by the program or a test).
void set_view(View* v);
View& view();
bool has_view();

}  // namespace kit
