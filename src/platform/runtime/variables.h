// The variable store: public and private variables by name, with xBase's rules.
// - Names are case-insensitive.
// - PUBLIC declares once: declaring an existing name keeps its value; a new one without
//   start value holds false.
// - Assigning a name that no visible variable has makes a private of the running procedure
//   (the innermost rt::Frame); its callees see it, and it ends when that procedure returns.
// - An unaliased read (rt::get) takes a field of the selected table first, through the
//   field hook that the table engine installs; "m->name" always means the variable.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "runtime/value.h"

namespace rt {

// A field of a table in a numbered work area, fixed when looked up.
struct FieldRef {
    int area = 0;
    int index = 0;  // 1-based field position
};

// The hook by which unaliased names reach the fields of the selected table.
class FieldAccess {
public:
    virtual ~FieldAccess() = default;
    // The field of that name in the selected work area, if it has a table with such a field.
    virtual std::optional<FieldRef> find(std::string_view name) = 0;
    virtual Value get(const FieldRef& f) = 0;
    virtual void put(const FieldRef& f, const Value& v) = 0;
    // Writes the record that holds f to its file now (its index entries too), as moving
    // away from it does; the table stays on it and its locks stay as they are.
    virtual void write_record(const FieldRef& f) { (void)f; }
};
void set_field_access(FieldAccess* fa);
FieldAccess* field_access();

// A running procedure: its name is on the call stack, and the privates made while it is
// the innermost frame end with it.
class Frame {
public:
    explicit Frame(std::string name);
    ~Frame();
    Frame(const Frame&) = delete;
    Frame& operator=(const Frame&) = delete;
};

// Declares a public variable (false when new).
void PUBLIC(std::string_view name);
// Declares a public variable; the start value is taken only when the name is new.
void PUBLIC(std::string_view name, Value init);
// A new private of the innermost frame, hiding any outer variable of that name.
void PRIVATE(std::string_view name, Value init = false);

// True when a variable of that name is visible (a field does not count).
bool is_var(std::string_view name);
// Unaliased read: the selected table's field of that name, else the variable.
// A name that is neither is a run-time error.
Value get(std::string_view name);
// Variable read ("m->name"); a missing variable is a run-time error.
Value mvar(std::string_view name);
// The number that get or mvar reads; a value of another type is a run-time error.
double get_num(std::string_view name);
double mvar_num(std::string_view name);
// Assignment to a variable: the visible one, else a new private of the innermost frame.
void assign(std::string_view name, Value v);

// Drops every variable and frame (tests, and a new run).
void release_all();

}  // namespace rt
