/*
 * Builds a BoxState from DC_MSGBOX's positional arguments and runs it with show_box, which opens
 * the box in the view and reads the shared event queue until a button, key, close or timeout
 * answers it. Keys go through note_key and the key bindings before the box's own keys are tested.
 */
#include "kit/message_box.h"

#include "kit/app_window.h"
#include "kit/event_queue.h"
#include "kit/key_bindings.h"
#include "kit/keys.h"
#include "kit/view.h"

namespace kit {

namespace {
// A title with its blanks trimmed and each run of blanks made one.
std::string without_spread(const std::string& title) {
    std::string out;
    for (char c : title) {
        // Skips leading blanks and every blank that follows a blank; one trailing blank may remain
        // and is dropped below, so "  My   App  " becomes "My App".
        if (c == ' ' && (out.empty() || out.back() == ' ')) continue;
        out += c;
    }
    if (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}
}  // namespace

std::string default_box_title() {
    // Without the blanks that spread the main window's title over its width.
    auto app = std::dynamic_pointer_cast<Dialog>(SETAPPWINDOW());
    return app ? without_spread(app->title) : std::string();
}

bool DC_MSGBOX(std::span<const rt::Value> args) {
    // Argument numbers count from 1; a number beyond the given arguments reads as NIL.
    auto at = [&](std::size_t n) { return n <= args.size() ? args[n - 1] : rt::Value(); };
    BoxState box;
    rt::Value lines = at(msgbox_arg::Lines);
    if (lines.is_array()) {
        // Array elements that are not texts become empty lines, keeping the other lines in place.
        for (const rt::Value& l : *lines.array())
            box.lines.push_back(l.is_text() ? l.text() : std::string());
    } else if (lines.is_text()) {
        box.lines.push_back(lines.text());
    }
    // A missing or non-number wait becomes 0, which show_box treats as no timeout.
    box.wait = at(msgbox_arg::Wait).is_number() ? at(msgbox_arg::Wait).num() : 0;
    box.question = at(msgbox_arg::Question).truthy();
    if (at(msgbox_arg::Font).is_text()) box.font = at(msgbox_arg::Font).text();
    if (at(msgbox_arg::Title).is_text()) box.title = at(msgbox_arg::Title).text();

    if (box.question) box.buttons = {"&Ja", "&Nein"};
    int r = show_box(box);
    // Only button 1 answers yes; Esc, closing (0) and a timeout (-1) all give false.
    if (box.question) return r == 1;
    return true;
}

int show_box(const BoxState& shown) {
    View& v = view();
    // A copy, so the default title can be filled in without changing the caller's state.
    BoxState box = shown;
    // A box without a title of its own bears the program's name as its main window shows it.
    if (box.title.empty()) box.title = default_box_title();
    bool timed = box.wait > 0;
    double deadline = v.now() + box.wait;
    // A box without buttons counts as one button, so an activate event with mp1 1 still answers
    // it.
    int nbuttons = box.buttons.empty() ? 1 : static_cast<int>(box.buttons.size());
    v.open_box(box);
    struct Close {
        View& v;
        ~Close() { v.close_box(); }
    } close{v};
    for (;;) {
        double left = timed ? std::max(0.0, deadline - v.now()) : -1;
        // Tested before each wait, so an expired deadline returns -1 even while events keep
        // arriving.
        if (timed && left <= 0) return -1;
        std::optional<Event> e = next_event(left);
        if (!e) continue;
        if (e->code == kEvClose) return 0;
        if (e->code == kEvActivate) {
            int n = e->mp1.is_number() ? static_cast<int>(e->mp1.num()) : 1;
            // An activate event naming a button that does not exist is ignored.
            if (n >= 1 && n <= nbuttons) return n;
            continue;
        }
        if (e->code != kEvKeyboard || !e->mp1.is_number()) continue;
        int key = static_cast<int>(e->mp1.num());
        note_key(key);
        // A bound key runs its block and the box stays open.
        if (run_key_binding(*e)) continue;
        if (key == kKeyEnter || key == ' ') return 1;
        if (key == kKeyEsc) return 0;
        // A button's mnemonic (the letter after "&") chooses it.
        for (int i = 0; i < static_cast<int>(box.buttons.size()); ++i) {
            const std::string& c = box.buttons[i];
            std::size_t amp = c.find('&');
            // Case-insensitive match of the letter after "&": key 'n' chooses "&Nein" as button 2.
            if (amp != std::string::npos && amp + 1 < c.size() && is_char_key(key) &&
                (c[amp + 1] | 0x20) == (static_cast<char>(key) | 0x20))
                return i + 1;
        }
    }
}

bool DC_MSGBOX(std::initializer_list<rt::Value> args) {
    return DC_MSGBOX(std::span<const rt::Value>(args.begin(), args.size()));
}

}  // namespace kit
