// The runtime's SET settings that the system uses, by their xBase numbers.
#pragma once

#include <string>

#include "runtime/value.h"

namespace rt {

enum SetId {
    SET_EXACT = 1,       // "=" on texts compares whole texts (ON) or as far as the right one reaches
    SET_DATEFORMAT = 4,  // e.g. "dd.mm.yy"
    SET_EPOCH = 5,       // first year of the century window for two-digit years
    SET_EXCLUSIVE = 8,   // default open mode of a table without an explicit mode
    SET_DELETED = 11,    // hide records marked deleted
    SET_CENTURY = 40,    // show four-digit years
    SET_41 = 41,         // kept at the platform's default; nothing here reads it
};

struct Settings {
    bool exact = false;
    std::string date_format = "mm/dd/yy";
    int epoch = 1900;
    bool exclusive = true;
    bool deleted = false;
    bool century = false;
    Value s41 = 1;
};

// Current settings (read-only view).
const Settings& settings();
// SET(n): the current value; SET(n, v): sets and returns the previous value.
// On/off settings take "ON"/"OFF" (any case) or a logical and answer with a logical.
Value SET(int id);
Value SET(int id, const Value& v);
// Back to the start values (tests).
void reset_settings();

}  // namespace rt
