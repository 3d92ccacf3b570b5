/*
 * Plays a prepared script in place of a user. Script collects sections in order, each a window
 * kind with its steps, and ScriptedView keeps a stack of the windows the model has open. The first
 * time the model waits for input in the topmost window, that window takes the script's next
 * section if the kinds match. next_event then hands out the section's steps one at a time,
 * resolved into events against what the window last showed. Waits move a counted clock instead of
 * real time, and any mismatch between script and windows throws ScriptError naming the window.
 */
#include "kit/scripted/scripted_view.h"

#include <algorithm>

#include "kit/app_window.h"
#include "kit/dialog_window.h"
#include "kit/keys.h"
#include "runtime/cp850.h"
#include "runtime/text.h"

namespace kit::scripted {

namespace {
// Gives the German kind names that error messages show, so a failure names the window as the
// script author wrote it.
const char* kind_name(WindowKind k) {
    switch (k) {
        case WindowKind::Form: return "Formular";
        case WindowKind::Box: return "Meldung";
        case WindowKind::Wait: return "Tastenwarten";
        case WindowKind::Dialog: return "Dialog";
    }
    return "";
}

// Drops every '&' mnemonic mark and trims blanks, so a click on "OK" matches a caption of "&OK ".
std::string plain_caption(const std::string& c) {
    std::string s;
    for (char ch : c)
        if (ch != '&') s += ch;
    return rt::ALLTRIM(s);
}
}  // namespace

// Every step belongs to the last window section, so a step written before form(), box(), inkey()
// or dialog() has nowhere to go and throws.
Section& Script::last() {
    if (sections.empty()) throw ScriptError("Skript: Schritt vor dem ersten Fenster (form(), box(), ...)");
    return sections.back();
}

Script& Script::form() {
    sections.push_back({WindowKind::Form, {}});
    return *this;
}
Script& Script::box() {
    sections.push_back({WindowKind::Box, {}});
    return *this;
}
Script& Script::inkey() {
    sections.push_back({WindowKind::Wait, {}});
    return *this;
}
Script& Script::dialog() {
    sections.push_back({WindowKind::Dialog, {}});
    return *this;
}

// The text is turned into code page 850 bytes first, and each byte becomes one key step, so one
// character is one key.
Script& Script::keys(std::string_view utf8) {
    for (char c : rt::from_utf8(utf8)) key(static_cast<unsigned char>(c));
    return *this;
}
Script& Script::key(int code) {
    last().steps.push_back({Step::Key, code, {}, 0, {}});
    return *this;
}
Script& Script::click(std::string caption) {
    last().steps.push_back({Step::Click, 0, std::move(caption), 0, {}});
    return *this;
}
Script& Script::focus(std::string name) {
    last().steps.push_back({Step::Focus, 0, std::move(name), 0, {}});
    return *this;
}
Script& Script::close() {
    last().steps.push_back({Step::Close, 0, {}, 0, {}});
    return *this;
}
Script& Script::wait(double seconds) {
    last().steps.push_back({Step::Wait, 0, {}, seconds, {}});
    return *this;
}
Script& Script::post(Event e) {
    Step s;
    s.kind = Step::Post;
    s.event = std::move(e);
    last().steps.push_back(std::move(s));
    return *this;
}

const FormState* ScriptedView::current_form() const {
    // Searches from the top of the stack, so the innermost form wins even when a box or dialog is
    // above it.
    for (auto it = open_.rbegin(); it != open_.rend(); ++it)
        if (it->kind == WindowKind::Form) return &forms_[it->form].last;
    return nullptr;
}

std::size_t ScriptedView::steps_left() const {
    std::size_t n = 0;
    for (const Section& s : script_.sections) n += s.steps.size();
    // Bound sections still count while their window is open. Sections bound to windows that are
    // already gone no longer count.
    for (const Open& o : open_)
        if (o.bound && o.section) n += o.section->steps.size();
    return n;
}

void ScriptedView::open_form(const FormState& f) {
    forms_.push_back({f, f});
    // Each form gets an index into forms_, which only grows, so the index stays valid after the
    // form closes.
    open_.push_back({WindowKind::Form, f.title, static_cast<int>(forms_.size()) - 1, nullptr, nullptr, {}, false});
}

void ScriptedView::update_form(const FormState& f) {
    for (auto it = open_.rbegin(); it != open_.rend(); ++it)
        if (it->kind == WindowKind::Form) {
            forms_[it->form].last = f;
            return;
        }
}

void ScriptedView::close_form() {
    // Pops only when the top window is a form; a close that does not match the stack changes
    // nothing.
    if (!open_.empty() && open_.back().kind == WindowKind::Form) open_.pop_back();
}

void ScriptedView::open_box(const BoxState& b) {
    boxes_.push_back(b);
    open_.push_back({WindowKind::Box, b.lines.empty() ? std::string() : b.lines.back(), -1, nullptr, nullptr, {}, false});
}

void ScriptedView::close_box() {
    if (!open_.empty() && open_.back().kind == WindowKind::Box) open_.pop_back();
}

void ScriptedView::begin_wait(double) { open_.push_back({WindowKind::Wait, "INKEY", -1, nullptr, nullptr, {}, false}); }

void ScriptedView::end_wait() {
    if (!open_.empty() && open_.back().kind == WindowKind::Wait) open_.pop_back();
}

void ScriptedView::show_window(Dialog& d) {
    // Records every title shown, the application window's and repeated shows included.
    windows_.push_back(d.title);
    // The application window runs no loop of its own; other dialogs may.
    if (SETAPPWINDOW().get() == &d) return;
    for (const Open& o : open_)
        if (o.dialog == &d) return;
    open_.push_back({WindowKind::Dialog, d.title, -1, &d, nullptr, {}, false});
}

void ScriptedView::update_window(Widget&) {}

void ScriptedView::destroy_window(Dialog& d) {
    auto it = std::find_if(open_.begin(), open_.end(), [&](const Open& o) { return o.dialog == &d; });
    if (it != open_.end()) open_.erase(it);
}

int ScriptedView::text_width(std::string_view text, std::string_view font) {
    double size = 10;
    if (!font.empty()) {
        double s = rt::VAL(font);
        if (s > 0) size = s;
    }
    // Estimates width as characters times point size times 0.7, with the size read from the font
    // string and 10 when there is none. For example, 5 characters at "11" give 38.5 + 0.5, which
    // truncates to 39.
    return static_cast<int>(text.size() * size * 0.7 + 0.5);
}

std::string ScriptedView::describe(const Open& o) const {
    return std::string(kind_name(o.kind)) + " \"" + rt::to_utf8(o.title) + "\"";
}

ScriptedView::Open& ScriptedView::top() {
    if (open_.empty()) throw ScriptError("Skript: es wird auf eine Eingabe gewartet, aber kein Fenster ist offen");
    Open& o = open_.back();
    // Binding happens once, at the window's first wait, so a window the model opens and closes
    // without waiting consumes no section.
    if (!o.bound) {
        o.bound = true;
        if (!script_.sections.empty() && script_.sections.front().kind == o.kind) {
            bound_.push_back(std::move(script_.sections.front()));
            script_.sections.pop_front();
            o.section = &bound_.back();
        } else if (o.kind == WindowKind::Box || o.kind == WindowKind::Wait) {
            // The window's own section starts empty, so waits on it only pass time.
            o.section = &o.own;  // a box or wait the script leaves alone runs out its time
        } else {
            std::string next = script_.sections.empty() ? "das Skript ist zu Ende"
                                                        : std::string("das Skript erwartet als Nächstes: ") +
                                                              kind_name(script_.sections.front().kind);
            throw ScriptError(describe(o) + " wartet auf Eingaben, aber " + next);
        }
    }
    return o;
}

Event ScriptedView::resolve(const Step& s, const Open& o) const {
    Event e;
    switch (s.kind) {
        case Step::Key: {
            // In a dialog of its own the key goes to the window that has the focus there.
            std::shared_ptr<Widget> f = focus_widget();
            // A key outside a dialog, or with the focus elsewhere, carries no target.
            if (o.kind == WindowKind::Dialog && f && f->dialog() == o.dialog) return key_event(s.key, f);
            return key_event(s.key);
        }
        // The close event carries no target.
        case Step::Close: e.code = kEvClose; return e;
        case Step::Post: return s.event;
        default: break;
    }
    if (o.kind != WindowKind::Form) {
        if (s.kind == Step::Click) {
            e.code = kEvActivate;
            // Takes the last child whose caption matches, and leaves the target empty when none
            // does.
            if (o.kind == WindowKind::Dialog && o.dialog)
                for (const auto& c : o.dialog->children)
                    if (plain_caption(c->caption) == plain_caption(s.target)) e.target = c;
            return e;
        }
        throw ScriptError("Skript: focus() gibt es nur in Formularen");
    }
    // Matches against the form's last rendered state, taking the first button caption or input
    // name that fits. Input names are compared in upper case.
    const FormState& f = forms_[o.form].last;
    for (const ShownEntry& en : f.entries) {
        if (s.kind == Step::Click && en.kind == EntryKind::Button && plain_caption(en.text) == plain_caption(s.target)) {
            e.code = kEvActivate;
            e.target = en.object;
            return e;
        }
        if (s.kind == Step::Focus && en.kind == EntryKind::Input && rt::UPPER(en.name) == rt::UPPER(s.target)) {
            e.code = kEvFocus;
            e.target = en.object;
            return e;
        }
    }
    throw ScriptError("Skript: " + describe(o) + " hat kein " +
                      (s.kind == Step::Click ? "Schaltfeld \"" : "Eingabefeld \"") + rt::to_utf8(s.target) + "\"");
}

std::optional<Event> ScriptedView::next_event(double timeout) {
    Open& o = top();
    std::deque<Step>& steps = o.section->steps;
    while (!steps.empty() && steps.front().kind == Step::Wait) {
        Step& w = steps.front();
        // A timeout below zero means no limit. A wait longer than the timeout only shrinks:
        // wait(2.5) with timeout 1 leaves 1.5, then 0.5, then ends on the third call.
        if (timeout >= 0 && w.seconds > timeout) {
            w.seconds -= timeout;
            clock_ += timeout;
            return std::nullopt;
        }
        clock_ += w.seconds;
        steps.pop_front();
        // With a timeout, at most one finished wait is used up per call, and the model gets its
        // time-out.
        if (timeout >= 0) return std::nullopt;
    }
    if (steps.empty()) {
        // Once the steps run out, a wait with a timeout just lets the time pass. A wait without
        // one can never end, so it throws.
        if (timeout >= 0) {
            clock_ += timeout;
            return std::nullopt;
        }
        throw ScriptError(describe(o) + " wartet auf Eingaben, die das Skript nicht mehr gibt");
    }
    Step s = steps.front();
    steps.pop_front();
    return resolve(s, o);
}

}  // namespace kit::scripted
