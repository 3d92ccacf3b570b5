/*
 * Implements "=" and "==". Texts compare here, and every other pair goes through same_scalar,
 * which lets NIL equal only NIL and rejects two differing types with an argument error naming the
 * operator.
 */
#include "runtime/compare.h"

#include <string_view>

#include "runtime/error.h"
#include "runtime/settings.h"

namespace rt {

namespace {
// Only spaces count as trailing blanks; tabs stay.
std::string_view rtrim(std::string_view s) {
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
}

bool same_scalar(const Value& a, const Value& b, const char* op) {
    if (a.is_nil() || b.is_nil()) return a.is_nil() && b.is_nil();
    if (a.type() != b.type()) throw Error("Argumentfehler: Vergleich von " + std::string(1, a.valtype()) +
                                              " mit " + std::string(1, b.valtype()),
                                          op);
    switch (a.type()) {
        case Value::Type::Number: return a.num() == b.num();
        case Value::Type::Date: return a.date() == b.date();
        case Value::Type::Logical: return a.logical() == b.logical();
        case Value::Type::Array: return a.array() == b.array();
        case Value::Type::Block: return a.block() == b.block();
        case Value::Type::Object: return a.object() == b.object();
        default: return false;
    }
}
}  // namespace

bool eq(const Value& a, const Value& b) {
    if (a.is_text() && b.is_text()) {
        std::string_view l = a.text(), r = b.text();
        if (settings().exact) return rtrim(l) == rtrim(r);
        // With SET EXACT off, "ABC" = "AB" is true and "AB" = "ABC" is false, since the left text
        // must be at least as long as the right and begin with it.
        return l.size() >= r.size() && l.substr(0, r.size()) == r;
    }
    return same_scalar(a, b, "=");
}

bool exact_eq(const Value& a, const Value& b) {
    if (a.is_text() && b.is_text()) return a.text() == b.text();
    return same_scalar(a, b, "==");
}

}  // namespace rt
