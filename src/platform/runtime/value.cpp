/*
 * Implements the typed accessors of Value and the helpers for arrays and code blocks. Each
 * accessor checks the variant's active alternative and throws an Error that names the wanted type
 * and the type letter it got. Arrays are shared pointers, so AADD and ASIZE change the vector that
 * every holder sees.
 */
#include "runtime/value.h"

#include "runtime/error.h"

namespace rt {

char Value::valtype() const {
    // The order follows the variant's alternatives, so index() picks the letter: index 0
    // (monostate) gives 'U'.
    static constexpr char kLetters[] = {'U', 'C', 'N', 'D', 'L', 'A', 'B', 'O'};
    return kLetters[v_.index()];
}

namespace {
[[noreturn]] void wrong_type(const Value& v, const char* wanted) {
    // Example: num() on a text throws "Argumentfehler: Zahl erwartet, C erhalten".
    throw Error(std::string("Argumentfehler: ") + wanted + " erwartet, " + v.valtype() + " erhalten",
                "VALTYPE");
}
}  // namespace

const std::string& Value::text() const {
    if (!is_text()) wrong_type(*this, "Text");
    return std::get<std::string>(v_);
}
double Value::num() const {
    if (!is_number()) wrong_type(*this, "Zahl");
    return std::get<double>(v_);
}
Date Value::date() const {
    if (!is_date()) wrong_type(*this, "Datum");
    return std::get<rt::Date>(v_);
}
bool Value::logical() const {
    if (!is_logical()) wrong_type(*this, "logischer Wert");
    return std::get<bool>(v_);
}
const Array& Value::array() const {
    if (!is_array()) wrong_type(*this, "Array");
    return std::get<rt::Array>(v_);
}
const Block& Value::block() const {
    if (!is_block()) wrong_type(*this, "Codeblock");
    return std::get<rt::Block>(v_);
}
const std::shared_ptr<Object>& Value::object() const {
    if (!is_object()) wrong_type(*this, "Objekt");
    return std::get<std::shared_ptr<rt::Object>>(v_);
}

Array array(std::initializer_list<Value> items) { return std::make_shared<std::vector<Value>>(items); }
Array array_of(std::size_t n) { return std::make_shared<std::vector<Value>>(n); }

Value AADD(const Array& a, Value v) {
    a->push_back(v);
    return v;
}

void ASIZE(const Array& a, std::size_t n) { a->resize(n); }

Block block(BlockFn fn) { return std::make_shared<const BlockFn>(std::move(fn)); }

// block() throws when b holds no code block; the span lets the block change the caller's
// arguments.
Value EVAL(const Value& b, std::span<Value> args) { return (*b.block())(args); }

Value EVAL(const Value& b, std::initializer_list<Value> args) {
    // The values are copied into a vector because initializer_list elements are const and the span
    // needs values it can change; changes to them are not seen by the caller.
    std::vector<Value> v(args);
    return EVAL(b, std::span<Value>(v));
}

}  // namespace rt
