/*
 * Holds the single process-wide Settings object. It gives read access through settings() and
 * access by xBase number through SET. The two-argument SET reads the old value through the
 * one-argument form before it changes anything.
 */
#include "runtime/settings.h"

#include "runtime/error.h"
#include "runtime/text.h"

namespace rt {

namespace {
Settings& state() {
    static Settings s;
    return s;
}

// Text counts only after trimming and upper-casing, so " on " is accepted; a number or any other
// text throws.
bool on_off(const Value& v) {
    if (v.is_logical()) return v.logical();
    if (v.is_text()) {
        std::string t = UPPER(ALLTRIM(v.text()));
        if (t == "ON") return true;
        if (t == "OFF") return false;
    }
    throw Error("Argumentfehler: ON oder OFF erwartet", "SET");
}
}  // namespace

const Settings& settings() { return state(); }

void reset_settings() { state() = Settings{}; }

Value SET(int id) {
    const Settings& s = state();
    switch (id) {
        case SET_EXACT: return s.exact;
        case SET_DATEFORMAT: return s.date_format;
        case SET_EPOCH: return s.epoch;
        case SET_EXCLUSIVE: return s.exclusive;
        case SET_DELETED: return s.deleted;
        case SET_CENTURY: return s.century;
        case SET_41: return s.s41;
        default: throw Error("Unbekannte Einstellung " + std::to_string(id), "SET");
    }
}

Value SET(int id, const Value& v) {
    // Reading first throws for an unknown id before any change, so the switch below needs no
    // default.
    Value old = SET(id);
    Settings& s = state();
    switch (id) {
        case SET_EXACT: s.exact = on_off(v); break;
        // text() throws for a value that is not text, and the setting stays unchanged.
        case SET_DATEFORMAT: s.date_format = v.text(); break;
        // A fraction is dropped: 1950.7 gives 1950.
        case SET_EPOCH: s.epoch = static_cast<int>(v.num()); break;
        case SET_EXCLUSIVE: s.exclusive = on_off(v); break;
        case SET_DELETED: s.deleted = on_off(v); break;
        case SET_CENTURY: s.century = on_off(v); break;
        case SET_41: s.s41 = v; break;
    }
    return old;
}

}  // namespace rt
