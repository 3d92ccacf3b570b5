#include "message_box.h"

#include "event_queue.h"
#include "key_bindings.h"
#include "keys.h"
#include "view.h"

namespace kit {

bool DC_MSGBOX(std::span<const rt::Value> args) {
    auto at = [&](std::size_t n) { return n <= args.size() ? args[n - 1] : rt::Value(); };
    BoxState box;
    rt::Value lines = at(3);
    if (lines.is_array()) {
        for (const rt::Value& l : *lines.array())
            box.lines.push_back(l.is_text() ? l.text() : std::string());
    } else if (lines.is_text()) {
        box.lines.push_back(lines.text());
    }
    box.wait = at(6).is_number() ? at(6).num() : 0;
    box.question = at(7).truthy();
    if (at(13).is_text()) box.font = at(13).text();
    if (at(8).is_text()) box.title = at(8).text();

    View& v = view();
    bool timed = box.wait > 0;
    double deadline = v.now() + box.wait;
    v.open_box(box);
    struct Close {
        View& v;
        ~Close() { v.close_box(); }
    } close{v};
    for (;;) {
        double left = timed ? std::max(0.0, deadline - v.now()) : -1;
        if (timed && left <= 0) return true;
        std::optional<Event> e = next_event(left);
        if (!e) continue;
        if (e->code == kEvClose) return !box.question;
        if (e->code == kEvActivate) return e->mp1.is_logical() ? e->mp1.logical() : true;
        if (e->code != kEvKeyboard || !e->mp1.is_number()) continue;
        int key = static_cast<int>(e->mp1.num());
        note_key(key);
        if (run_key_binding(*e)) continue;
        if (key == kKeyEnter || key == ' ') return true;
        if (key == kKeyEsc) return !box.question;
        if (box.question && (key == 'J' || key == 'j')) return true;
        if (box.question && (key == 'N' || key == 'n')) return false;
    }
}

bool DC_MSGBOX(std::initializer_list<rt::Value> args) {
    return DC_MSGBOX(std::span<const rt::Value>(args.begin(), args.size()));
}

}  // namespace kit
