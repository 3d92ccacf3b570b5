// The entries of a form as shown, named as the form names them: an input by the variable
// or field it is bound to ("kessel"), a button by its caption ("OK"), a text by what it
// shows without the blanks it is padded with ("Kundennummer"). Entries without a name of
// their own (the label of an input, a value shown beside its label) are reached from a
// named one, as the form lists them.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "kit/view.h"

namespace e2e {

// The entry of that name, null when the form has none.
inline const kit::ShownEntry* find_entry(const kit::FormState& f, std::string_view name) {
    for (const auto& e : f.entries) {
        if (e.kind == kit::EntryKind::Input && e.name == name) return &e;
        if (e.kind == kit::EntryKind::Button && e.text == name) return &e;
        if (e.kind == kit::EntryKind::Text && std::string_view(e.text).substr(0, e.text.find_last_not_of(' ') + 1) == name)
            return &e;
    }
    return nullptr;
}

// The entry of that name; a form without it fails the test (and gives an empty entry).
inline const kit::ShownEntry& entry(const kit::FormState& f, std::string_view name) {
    if (const kit::ShownEntry* e = find_entry(f, name)) return *e;
    ADD_FAILURE() << "the form \"" << f.title << "\" has no entry " << name;
    static const kit::ShownEntry none;
    return none;
}

// The entry n places after e in the form's list (before it when n is negative).
inline const kit::ShownEntry& next_to(const kit::FormState& f, const kit::ShownEntry& e, int n) {
    for (std::size_t i = 0; i < f.entries.size(); ++i) {
        if (&f.entries[i] != &e) continue;
        const std::size_t at = i + static_cast<std::size_t>(n);  // wraps round for n < -i
        if (at < f.entries.size()) return f.entries[at];
    }
    ADD_FAILURE() << "no entry " << n << " places from \"" << e.text << e.name << "\"";
    static const kit::ShownEntry none;
    return none;
}

// The label of an input: the text the form puts right before it.
inline const kit::ShownEntry& label_of(const kit::FormState& f, std::string_view input) {
    return next_to(f, entry(f, input), -1);
}

}  // namespace e2e
