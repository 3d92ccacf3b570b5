/*
 * Keeps SETKEY and SETAPPEVENT blocks in two maps of one static record, looked up by
 * run_key_binding when a form or box gets a keyboard event. Window bindings are keyed by the raw
 * event key and are always active; SETKEY bindings are keyed by the INKEY code and only consulted
 * after DC_SETKEYACTIVE(true). INKEY waits on the shared event queue and records each key for
 * LASTKEY.
 */
#include "kit/key_bindings.h"

#include <map>
#include <set>

#include "kit/event_queue.h"
#include "kit/keys.h"
#include "kit/view.h"

namespace kit {

namespace {
struct Bindings {
    std::map<int, rt::Value> setkey;    // by INKEY code
    std::map<int, rt::Value> appevent;  // by event key code
    bool keyactive = false;
    int lastkey = 0;
    // Filled and emptied by Running, so a key pressed again while its own block runs is swallowed
    // instead of nesting the block.
    std::set<int> running;  // event key codes whose block runs now
};

Bindings& b() {
    static Bindings s;
    return s;
}

// A block stores or replaces the binding, anything else erases it; either way the earlier block,
// or NIL, is returned.
rt::Value rebind(std::map<int, rt::Value>& m, int code, const rt::Value& block) {
    rt::Value old;
    if (auto it = m.find(code); it != m.end()) old = it->second;
    if (block.is_block())
        m[code] = block;
    else
        m.erase(code);
    return old;
}

// Scope guard: the key leaves the running set even when EVAL throws.
struct Running {
    int key;
    Running(int k) : key(k) { b().running.insert(k); }
    ~Running() { b().running.erase(key); }
};
}  // namespace

rt::Value SETKEY(int inkey, const rt::Value& block) { return rebind(b().setkey, inkey, block); }
rt::Value SETAPPEVENT(int key, const rt::Value& block) { return rebind(b().appevent, key, block); }
void DC_SETKEYACTIVE(bool on) { b().keyactive = on; }
int LASTKEY() { return b().lastkey; }
void note_key(int event_key) { b().lastkey = inkey_code(event_key); }

bool run_key_binding(const Event& e) {
    if (e.code != kEvKeyboard || !e.mp1.is_number()) return false;
    int key = static_cast<int>(e.mp1.num());
    rt::Value block;
    bool app = false;
    // The window binding is checked first, so a key bound both ways runs only its SETAPPEVENT
    // block.
    if (auto it = b().appevent.find(key); it != b().appevent.end()) {
        block = it->second;
        app = true;
    } else if (b().keyactive) {
        if (auto it = b().setkey.find(inkey_code(key)); it != b().setkey.end()) block = it->second;
    }
    if (!block.is_block()) return false;
    // Still reports the event as taken, so the caller does not treat the repeat as ordinary input.
    if (b().running.count(key)) return true;  // pressed again while its block runs
    Running guard(key);
    if (app) {
        // Window bindings get the event's two values and its target, while SETKEY blocks are
        // evaluated without arguments.
        std::vector<rt::Value> args{e.mp1, e.mp2, rt::Value(e.target)};
        rt::EVAL(block, std::span<rt::Value>(args));
    } else {
        rt::EVAL(block, {});
    }
    return true;
}

int INKEY(std::optional<double> seconds) {
    View& v = view();
    double wait = seconds ? *seconds : 0;
    // A zero or negative wait means forever (left -1); no argument gives wait 0, so the deadline
    // is now and one poll of the queue is made.
    bool forever = seconds && *seconds <= 0;
    double deadline = v.now() + wait;
    // The End guard calls end_wait on every return path.
    v.begin_wait(forever ? -1 : wait);
    struct End {
        View& v;
        ~End() { v.end_wait(); }
    } end{v};
    for (;;) {
        double left = forever ? -1 : std::max(0.0, deadline - v.now());
        std::optional<Event> e = next_event(left);
        if (e && e->code == kEvKeyboard && e->mp1.is_number()) {
            note_key(static_cast<int>(e->mp1.num()));
            return inkey_code(static_cast<int>(e->mp1.num()));
        }
        // Non-key events are consumed and dropped; the loop goes on until a key arrives or the
        // deadline passes.
        if (!forever && v.now() >= deadline) return 0;
    }
}

void clear_key_bindings() { b() = Bindings{}; }

}  // namespace kit
