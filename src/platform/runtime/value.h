// The dynamic value of the xBase runtime: NIL, text, number, date, logical, array,
// code block and object. Arrays are shared references: a list emptied in place is
// seen empty by every holder.
#pragma once

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "runtime/cp850.h"

namespace rt {

// A calendar date as a day number (days since 1 January 4713 BC); 0 is the empty date.
struct Date {
    long day = 0;
    bool empty() const { return day == 0; }
    friend bool operator==(Date, Date) = default;
    friend auto operator<=>(Date, Date) = default;
};

class Value;
using Array = std::shared_ptr<std::vector<Value>>;
// A code block: called with its arguments, which it may change (arguments passed by reference).
using BlockFn = std::function<Value(std::span<Value>)>;
using Block = std::shared_ptr<const BlockFn>;

// Base of the objects that a value can hold (windows, dialogs, edit controls).
class Object {
public:
    virtual ~Object() = default;
    virtual std::string class_name() const = 0;
};

class Value {
public:
    enum class Type { Nil, Text, Number, Date, Logical, Array, Block, Object };

    Value() = default;
    Value(std::nullptr_t) {}
    Value(std::string s) : v_(std::move(s)) {}
    Value(std::string_view s) : v_(std::string(s)) {}
    Value(const char* s) : v_(std::string(s)) {}
    Value(double n) : v_(n) {}
    Value(int n) : v_(static_cast<double>(n)) {}
    Value(long n) : v_(static_cast<double>(n)) {}
    Value(bool b) : v_(b) {}
    Value(rt::Date d) : v_(d) {}
    Value(rt::Array a) : v_(std::move(a)) {}
    Value(rt::Block b) : v_(std::move(b)) {}
    Value(std::shared_ptr<rt::Object> o) : v_(std::move(o)) {}

    Type type() const { return static_cast<Type>(v_.index()); }
    // The xBase type letter: U, C, N, D, L, A, B, O.
    char valtype() const;

    bool is_nil() const { return type() == Type::Nil; }
    bool is_text() const { return type() == Type::Text; }
    bool is_number() const { return type() == Type::Number; }
    bool is_date() const { return type() == Type::Date; }
    bool is_logical() const { return type() == Type::Logical; }
    bool is_array() const { return type() == Type::Array; }
    bool is_block() const { return type() == Type::Block; }
    bool is_object() const { return type() == Type::Object; }

    // Typed access; a value of another type is a run-time error (argument error).
    const std::string& text() const;
    double num() const;
    rt::Date date() const;
    bool logical() const;
    const rt::Array& array() const;
    const rt::Block& block() const;
    const std::shared_ptr<rt::Object>& object() const;

    // True only for the logical true (xBase conditions accept nothing else).
    bool truthy() const { return is_logical() && std::get<bool>(v_); }

private:
    std::variant<std::monostate, std::string, double, rt::Date, bool, rt::Array, rt::Block,
                 std::shared_ptr<rt::Object>>
        v_;
};

// Builds an array from values: rt::array({1, "a", nullptr}).
Array array(std::initializer_list<Value> items = {});
// An array of n NIL values.
Array array_of(std::size_t n);
// AADD: appends and returns the value.
Value AADD(const Array& a, Value v);
// ASIZE: sets the length in place (new elements are NIL).
void ASIZE(const Array& a, std::size_t n);

Block block(BlockFn fn);
// Evaluates a code block with the given arguments (EVAL).
Value EVAL(const Value& block, std::span<Value> args = {});
Value EVAL(const Value& block, std::initializer_list<Value> args);

}  // namespace rt
