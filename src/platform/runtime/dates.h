// Dates: day numbers, the SET DATE format with the epoch for display and input,
// "YYYYMMDD" for storage.
#pragma once

#include <string>
#include <string_view>

#include "runtime/value.h"

namespace rt {

// A date from year, month, day; the empty date when the day does not exist.
Date make_date(int year, int month, int day);
void split_date(Date d, int& year, int& month, int& day);  // 0, 0, 0 for the empty date

Date DATE();  // today, local time
int YEAR(Date d);
int MONTH(Date d);
int DAY(Date d);
int DOW(Date d);  // 1 = Sunday .. 7 = Saturday; 0 for the empty date

// Text to date under the current SET DATE format and SET EPOCH; the empty date when
// the text is blank or no valid date.
Date CTOD(std::string_view text);
// Date to text under the current SET DATE format (century per the format's year width);
// the empty date shows as the format with blanks for the digits ("  .  .  ").
std::string DTOC(Date d);
// Storage form "YYYYMMDD"; eight blanks for the empty date.
std::string DTOS(Date d);
// From the storage form; the empty date for blanks or an invalid text.
Date STOD(std::string_view s);

}  // namespace rt
