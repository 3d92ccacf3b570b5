// The pop-up calendar: a one-month calendar of the kit with German weekday names in the
// tool tips of its weekday headings and the buttons "Ok" and "Abbrechen".
#pragma once

#include <string>

#include "runtime/value.h"

namespace forms {

// POPCAL(dDate): shows the calendar on dDate (today when dDate is no date); returns true.
// The date the user picks is not passed back.
bool POPCAL(const rt::Value& dDate = {});
// ADDBUTTONS(GetList): appends the button entries "Ok" (ends the calendar accepted) and
// "Abbrechen" (ends it cancelled; placed outside the visible area).
void ADDBUTTONS(const rt::Array& GetList);
// DAYOFWEEK(nDay): the German name of weekday nDay (1 = Sunday .. 7).
std::string DAYOFWEEK(int nDay);

}  // namespace forms
