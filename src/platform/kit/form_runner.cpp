/*
 * Runs one modal form from its entry list, and forms may nest: a stack holds every running runner,
 * innermost last, so DC_READGUIEVENT and DC_GETREFRESH can find the form of a list or the
 * innermost one. run copies the list into items, pushes itself, opens the view's form and then
 * loops over events until exit_ is not 0. Each event goes through the key handler block, the key
 * bindings and the runner's own handling. Only the focused input is edited in buf_; its text
 * reaches the bound link only when the input is left. state() rebuilds the whole shown form after
 * each event from the items, the options and buf_.
 */
#include "kit/form_runner.h"

#include <algorithm>

#include "kit/entry_labels.h"
#include "kit/event_queue.h"
#include "kit/gui_settings.h"
#include "kit/key_bindings.h"
#include "kit/keys.h"
#include "runtime/error.h"

namespace kit {

namespace {
// The stack of running forms; run pushes a runner and Running's destructor removes it, so nested
// forms unwind in order even when a block throws.
std::vector<FormRunner*>& running() {
    static std::vector<FormRunner*> v;
    return v;
}

// Argument n counts from 1, so readgui_arg::List reads a[0]; a position past the end gives NIL, as
// a missing argument does.
rt::Value arg(std::span<const rt::Value> a, std::size_t n) { return n <= a.size() ? a[n - 1] : rt::Value(); }

double num_or(const rt::Value& v, double d) { return v.is_number() ? v.num() : d; }

// Element i of a {fg, bg} pair, or nothing when the pair is no array, is too short or holds no
// number; nothing lets a caller fall back to another colour.
std::optional<int> colour(const rt::Value& pair, int i) {
    if (!pair.is_array() || pair.array()->size() <= static_cast<std::size_t>(i)) return std::nullopt;
    const rt::Value& c = (*pair.array())[i];
    if (c.is_number()) return static_cast<int>(c.num());
    return std::nullopt;
}

// Resets the runner stack and closes the view's form also when a block throws.
struct Running {
    FormRunner* r;
    bool opened = false;
    // The view's form is only closed if open_form ran; a throw before that (an object anchor's
    // put) only removes the runner from the stack.
    ~Running() {
        if (opened && has_view()) view().close_form();
        auto& v = running();
        v.erase(std::remove(v.begin(), v.end(), r), v.end());
    }
};
}  // namespace

// Only the list is required; a non-text title becomes empty, and a non-logical Fit counts as true.
FormRunner::FormRunner(std::span<const rt::Value> args) {
    rt::Value l = arg(args, readgui_arg::List);
    if (!l.is_array()) throw rt::Error("Dialogliste erwartet", "DC_READGUI");
    list_ = l.array();
    rt::Value t = arg(args, readgui_arg::Title);
    title_ = t.is_text() ? t.text() : std::string();
    options_ = arg(args, readgui_arg::Options);
    handler_ = arg(args, readgui_arg::Handler);
    rt::Value fit = arg(args, readgui_arg::Fit);
    fit_ = fit.is_logical() ? fit.logical() : true;
    extra_ = arg(args, readgui_arg::Extra);
}

FormRunner* FormRunner::current() { return running().empty() ? nullptr : running().back(); }

// Searched from the innermost form outward, so when the same list runs twice, the inner runner
// wins.
FormRunner* FormRunner::of(const rt::Array& list) {
    for (auto it = running().rbegin(); it != running().rend(); ++it)
        if ((*it)->list_ == list) return *it;
    return nullptr;
}

bool FormRunner::run() {
    // The depth is this form's place on the stack once it is pushed: 1 for the outermost form.
    depth_ = static_cast<int>(running().size()) + 1;
    dialog_ = std::make_shared<Dialog>();
    dialog_->title = title_;
    // A snapshot of the entries: a block that changes the list does not change this form.
    for (std::size_t i = 0; i < list_->size(); ++i) {
        Item it;
        it.entry = (*list_)[i];
        it.kind = entry_kind(it.entry);
        it.obj = std::make_shared<EntryWidget>();
        it.obj->index = static_cast<int>(i) + 1;
        it.obj->depth = depth_;
        it.obj->parent = dialog_.get();
        if (it.kind == EntryKind::Input) {
            it.link = link_of(entry_setting(it.entry, setting::DataLink));
            // Thrown before the runner is pushed or the view is touched, so a bad list leaves no
            // form behind.
            if (!it.link) throw rt::Error("Eingabefeld ohne Datenverbindung", "DC_READGUI");
            it.picture = entry_setting(it.entry, setting::Picture);
            // The entry's own picture wins; the link's picture fills in only when the entry gives
            // no text.
            if (!it.picture.is_text() && it.link->picture.is_text()) it.picture = it.link->picture;
        }
        items_.push_back(std::move(it));
    }
    running().push_back(this);
    Running guard{this};
    // Object anchors receive the entries' window objects now that the dialog exists.
    for (Item& it : items_)
        if (auto a = link_of(entry_setting(it.entry, setting::Anchor)); a && a->is_object_anchor())
            a->put(rt::Value(std::shared_ptr<rt::Object>(it.obj)));
    // From -1, the search starts at index 0, so the first input or button in list order gets the
    // focus; with none, focus_ stays -1.
    focus_ = next_focusable(-1, +1);
    load_buffer();
    view().open_form(state());
    guard.opened = true;
    if (extra_.is_block()) rt::EVAL(extra_, {});
    while (exit_ == 0) {
        std::optional<Event> e;
        try {
            e = next_event(-1);
        } catch (const rt::Quit&) {
            // the run is asked to end (a logout): the focused input's text is kept, as a
            // click on a button keeps it
            leave_input(false);
            throw;
        }
        if (!e) continue;
        // Reset for each event so that an Accept from any source is validated once, unless confirm
        // or validate_focused has already validated the focused input for this event.
        accept_checked_ = false;
        handle(*e);
        // An Accept whose validation fails is withdrawn: exit_ goes back to 0 and the form stays
        // open with the focus in that input.
        if (exit_ == action::Accept && !accept_checked_ && !validate_focused()) exit_ = 0;
        // The view is updated only while the form stays open; after an exit, the guard closes it
        // instead.
        if (exit_ == 0) view().update_form(state());
    }
    // Cancel (5) and a closed window (-1) both give false.
    return exit_ == action::Accept;
}

void FormRunner::end_with(int code) { exit_ = code; }

void FormRunner::refresh() {
    load_buffer();
    if (has_view()) view().update_form(state());
}

void FormRunner::load_buffer() {
    if (is_input(focus_)) buf_ = EditBuffer(items_[focus_].link->get(), items_[focus_].picture);
}

// Steps through the items cyclically. For example, with 4 items, from 3 forward, k=1 gives index
// 0, and from 0 backward gives (-1 % 4 + 4) % 4 = 3. It returns -1 when no item is an input or a
// button.
int FormRunner::next_focusable(int from, int dir) const {
    int n = static_cast<int>(items_.size());
    for (int k = 1; k <= n; ++k) {
        int i = ((from + dir * k) % n + n) % n;
        if (from < 0 && dir > 0) i = k - 1;
        if (items_[i].kind == EntryKind::Input || items_[i].kind == EntryKind::Button) return i;
    }
    return -1;
}

int FormRunner::item_of(const std::shared_ptr<rt::Object>& target) const {
    for (std::size_t i = 0; i < items_.size(); ++i)
        if (items_[i].obj == target) return static_cast<int>(i);
    return -1;
}

void FormRunner::handle(const Event& e) {
    // Every key is passed to note_key before the handler runs, even when the handler then takes
    // the key over.
    if (e.code == kEvKeyboard && e.mp1.is_number()) note_key(static_cast<int>(e.mp1.num()));
    if (handler_.is_block()) {
        std::vector<rt::Value> args{e.code, e.mp1, e.mp2, rt::Value(e.target),
                                    rt::Value(std::shared_ptr<rt::Object>(dialog_)), list_, rt::Value(), rt::Value()};
        rt::Value r = rt::EVAL(handler_, std::span<rt::Value>(args));
        // When a block inside the handler has already ended the form (DC_READGUIEVENT), its answer
        // is ignored.
        if (exit_) return;
        // A non-numeric answer, or a number with no case below, falls through to the runner's own
        // handling.
        int code = r.is_number() ? static_cast<int>(r.num()) : action::Default;
        switch (code) {
            case action::Cancel:
            case action::Accept: exit_ = code; return;
            case action::Previous: move(-1); return;
            case action::Next: move(+1); return;
            case action::Confirm: confirm(); return;
            default: break;
        }
    }
    if (e.code == kEvKeyboard) {
        // A key binding that runs consumes the key; only unbound keys reach own_key.
        if (run_key_binding(e)) return;
        if (e.mp1.is_number()) own_key(static_cast<int>(e.mp1.num()));
        return;
    }
    int target = item_of(e.target);
    switch (e.code) {
        case kEvActivate:
            if (target >= 0 && items_[target].kind == EntryKind::Button) press(target);
            break;
        case kEvFocus:
            if (target >= 0 && target != focus_ &&
                (items_[target].kind == EntryKind::Input || items_[target].kind == EntryKind::Button)) {
                // A click on another entry leaves the current input with validation; when that
                // fails, the focus does not move.
                if (is_input(focus_) && !leave_input(true)) break;
                focus_on(target);
            }
            break;
        // -1 is neither Accept nor Cancel, so run returns false.
        case kEvClose: exit_ = -1; break;
        case kEvPaste:
            // Into the input with the focus, when the paste was meant for it.
            if (is_input(focus_) && (!e.target || target == focus_) && e.mp2.is_text() && !buf_.paste(e.mp2.text()))
                view().refuse_char();
            break;
        default: break;
    }
}

void FormRunner::own_key(int key) {
    // Esc cancels whatever has the focus, without writing the focused input.
    if (key == kKeyEsc) {
        exit_ = action::Cancel;
        return;
    }
    // A form with no inputs or buttons only knows Esc and Enter.
    if (focus_ < 0) {
        if (key == kKeyEnter) exit_ = action::Accept;
        return;
    }
    if (is_input(focus_)) {
        switch (key) {
            case kKeyEnter: confirm(); return;
            case kKeyTab:
            case kKeyDown: move(+1); return;
            case kKeyShiftTab:
            case kKeyUp: move(-1); return;
            case kKeyLeft: buf_.left(); return;
            case kKeyRight: buf_.right(); return;
            case kKeyHome: buf_.home(); return;
            case kKeyEnd: buf_.end(); return;
            case kKeyBackspace: buf_.backspace(); return;
            case kKeyDelete: buf_.del(); return;
            default:
                // Non-character keys are ignored; a character the picture refuses gives the view's
                // refusal sign.
                if (is_char_key(key) && !buf_.type(static_cast<unsigned char>(key))) view().refuse_char();
                return;
        }
    }
    switch (key) {  // a button has the focus
        case kKeyEnter:
        case ' ': press(focus_); return;
        case kKeyTab:
        case kKeyDown:
        case kKeyRight: move(+1); return;
        case kKeyShiftTab:
        case kKeyUp:
        case kKeyLeft: move(-1); return;
        default: return;
    }
}

void FormRunner::confirm() {
    if (focus_ < 0) {
        exit_ = action::Accept;
        return;
    }
    if (!is_input(focus_)) {
        press(focus_);
        return;
    }
    // The input is left with validation first; a refusal keeps the focus and the form open.
    if (!leave_input(true)) return;
    bool later_input = false, buttons = false;
    for (std::size_t i = 0; i < items_.size(); ++i) {
        if (items_[i].kind == EntryKind::Button) buttons = true;
        if (items_[i].kind == EntryKind::Input && static_cast<int>(i) > focus_) later_input = true;
    }
    // With no later input and no buttons, Enter in the last input accepts. The input was just
    // validated, so accept_checked_ spares run a second validation.
    if (!later_input && !buttons) {
        exit_ = action::Accept;
        accept_checked_ = true;
        return;
    }
    // Otherwise the focus moves forward and may wrap round to the first entry.
    focus_on(next_focusable(focus_, +1));
}

bool FormRunner::leave_input(bool validate) {
    // A button or no focus has nothing to write, so leaving always succeeds.
    if (!is_input(focus_)) return true;
    if (!buf_.complete()) {
        // A date that does not exist is refused as a character the picture does not allow
        // is: the sign, the focus stays, the variable keeps what it held. A button's action
        // (Abbruch) runs without the sign; accepting the form checks again.
        if (!validate) return false;
        view().refuse_char();
        buf_.home();
        return false;
    }
    Item& it = items_[focus_];
    // The value is written before the validation runs, so the validation block sees it in the
    // variable; a refused value stays written.
    it.link->put(buf_.value());
    if (!validate) return true;
    rt::Value v = entry_setting(it.entry, setting::Validation);
    if (!v.is_block()) return true;
    if (rt::EVAL(v, {}).truthy()) return true;
    buf_.home();  // typing starts again at the front of the refused value
    return false;
}

bool FormRunner::validate_focused() {
    accept_checked_ = true;
    return leave_input(true);
}

void FormRunner::move(int dir) {
    // Without a focus there is nothing to move from.
    if (focus_ < 0) return;
    if (!leave_input(true)) return;
    focus_on(next_focusable(focus_, dir));
}

void FormRunner::focus_on(int i) {
    focus_ = i;
    // Reloads buf_ from the new input's link, so edits start from the bound value; a button target
    // leaves buf_ as it is.
    load_buffer();
}

void FormRunner::press(int i) {
    // With a focused button, i equals focus_ (Enter or Space), so no input needs writing.
    if (i != focus_) {
        // A click on a button: the focused input's text reaches its variable first, so the
        // action sees it; the input keeps the focus (its validation runs when the form is
        // accepted or the input is left).
        leave_input(false);
    }
    rt::Value action = entry_setting(items_[i].entry, setting::Action);
    if (action.is_block()) rt::EVAL(action, {});
    // After the action, the focused input shows what the action may have put into its variable; a
    // pressed button with the focus needs no reload.
    if (exit_ == 0 && focus_ >= 0 && i != focus_) load_buffer();
}

FormState FormRunner::state() {
    FormState f;
    f.depth = depth_;
    f.title = title_;
    f.fit = fit_;
    // The runtime's current colours give the defaults that entries without their own colours use.
    colour_setting_numbers(DC_SETCOLOR({}), f.default_fg, f.default_bg);
    rt::Value input_colours[2];
    if (options_.is_array()) {
        const auto& o = *options_.array();
        // Options count from 1 like arguments; missing or non-numeric height and width keep
        // FormState's defaults.
        auto at = [&](std::size_t n) { return n <= o.size() ? o[n - 1] : rt::Value(); };
        f.win_h = static_cast<int>(num_or(at(option::Height), f.win_h));
        f.win_w = static_cast<int>(num_or(at(option::Width), f.win_w));
        if (at(option::TextFont).is_text()) f.text_font = at(option::TextFont).text();
        if (at(option::FieldFont).is_text()) f.field_font = at(option::FieldFont).text();
        if (at(option::Background).is_number()) f.bg = static_cast<int>(at(option::Background).num());
        // The inputs' colour pairs: the focused input stands out from the rest.
        const rt::Value pairs = at(option::InputColors);
        if (pairs.is_array() && pairs.array()->size() >= 2) {
            input_colours[0] = (*pairs.array())[0];
            input_colours[1] = (*pairs.array())[1];
        }
    }
    for (std::size_t i = 0; i < items_.size(); ++i) {
        const Item& it = items_[i];
        ShownEntry s;
        s.index = static_cast<int>(i) + 1;
        s.kind = it.kind;
        s.object = it.obj;
        s.row = num_or(entry_setting(it.entry, setting::Row), 0);
        s.col = num_or(entry_setting(it.entry, setting::Col), 0);
        rt::Value font = entry_setting(it.entry, setting::Font);
        if (font.is_text()) s.font = font.text();
        rt::Value colours = entry_setting(it.entry, setting::Colors);
        s.fg = colour(colours, 0);
        s.bg = colour(colours, 1);
        rt::Value caption = entry_setting(it.entry, setting::Caption);
        switch (it.kind) {
            case EntryKind::Input:
                s.focusable = true;
                s.name = it.link->name();
                if (static_cast<int>(i) == focus_) {
                    // The focused input shows the live edit buffer and its cursor; the others show
                    // their bound values formatted through their pictures.
                    s.text = buf_.text();
                    s.cursor = buf_.cursor();
                } else {
                    s.text = EditBuffer(it.link->get(), it.picture).text();
                }
                if (s.font.empty()) s.font = f.field_font;
                {
                    // An input's own colours come first; the form's pair fills in the rest.
                    const rt::Value& pair = input_colours[static_cast<int>(i) == focus_ ? 0 : 1];
                    // The colours for when the input has no focus: its own, otherwise the form's
                    // second pair.
                    s.rest_fg = s.fg ? s.fg : colour(input_colours[1], 0);
                    s.rest_bg = s.bg ? s.bg : colour(input_colours[1], 1);
                    if (!s.fg) s.fg = colour(pair, 0);
                    if (!s.bg) s.bg = colour(pair, 1);
                }
                break;
            case EntryKind::Button:
                s.focusable = true;
                if (caption.is_block()) caption = rt::EVAL(caption, {});
                s.text = caption.is_text() ? caption.text() : std::string();
                break;
            default:
                if (caption.is_block()) {
                    s.display = true;
                    rt::Value v = rt::EVAL(caption, {});
                    // A display block is evaluated on each state(); a non-text result is formatted
                    // with an empty picture.
                    s.text = v.is_text() ? v.text() : EditBuffer::format(v, {});
                } else if (caption.is_text()) {
                    s.text = caption.text();
                }
                break;
        }
        rt::Value tip = entry_setting(it.entry, setting::ToolTip);
        if (tip.is_block()) tip = rt::EVAL(tip, {});
        if (tip.is_text()) s.tooltip = tip.text();
        double len = static_cast<double>(s.text.size());
        s.width = num_or(entry_setting(it.entry, setting::Width),
                         it.kind == EntryKind::Input ? len + 1 : it.kind == EntryKind::Button ? len + 4 : len);
        s.height = num_or(entry_setting(it.entry, setting::Height), 1);
        // Only a frame that is the very first entry sets the form's grid, and its background fills
        // in when the options gave none.
        if (it.kind == EntryKind::Frame && f.entries.empty() && s.width > 0 && s.height > 0) {
            f.grid_cols = s.width;
            f.grid_rows = s.height;
            if (!f.bg && s.bg) f.bg = s.bg;
        }
        f.entries.push_back(std::move(s));
    }
    // Names are assigned after every entry's text and position are known, because a name can come
    // from another entry's label or heading.
    name_entries(f.entries);
    f.focus = focus_;
    return f;
}

bool DC_READGUI(std::span<const rt::Value> args) {
    FormRunner r(args);
    return r.run();
}

bool DC_READGUI(std::initializer_list<rt::Value> args) {
    return DC_READGUI(std::span<const rt::Value>(args.begin(), args.size()));
}

void DC_READGUIEVENT(int code, const rt::Array& list) {
    // A null list, or a list that runs no form, falls back to the innermost form; with no form
    // running at all, the call does nothing.
    FormRunner* r = list ? FormRunner::of(list) : nullptr;
    if (!r) r = FormRunner::current();
    if (r) r->end_with(code);
}

void DC_GETREFRESH(const rt::Array& list) {
    FormRunner* r = list ? FormRunner::of(list) : nullptr;
    if (!r) r = FormRunner::current();
    if (r) r->refresh();
}

// An expired reference locks to a null list, so the call then applies to the innermost form.
void DC_READGUIEVENT(int code, const ListRef& list) { DC_READGUIEVENT(code, list.lock()); }

void DC_GETREFRESH(const ListRef& list) { DC_GETREFRESH(list.lock()); }

}  // namespace kit
