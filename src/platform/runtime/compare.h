// The system's comparison operators. Every "=" and "==" of the system's code goes
// through these two functions.
#pragma once

#include "runtime/value.h"

namespace rt {

// "=": texts under SET EXACT. Off: the left text counts as equal when it begins with the
// right one ("" on the right matches everything). On: both texts compared whole, trailing
// blanks ignored. Numbers, dates and logicals compare by value; NIL equals only NIL.
// Values of different types (other than NIL) are an argument error.
bool eq(const Value& a, const Value& b);
// "==": exact equality; texts byte for byte, trailing blanks count.
bool exact_eq(const Value& a, const Value& b);
// "!=" and "<>": the negation of "=".
inline bool ne(const Value& a, const Value& b) { return !eq(a, b); }

}  // namespace rt
