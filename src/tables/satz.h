// SATZ: appends one field of a table layout to the structure table of the selected work
// area. The layout procedures call it once per field.
#pragma once

#include <string_view>

namespace tables {

// Appends a record and fills FIELD_NAME, FIELD_TYPE and FIELD_LEN; FIELD_DEC too, unless
// f_dec is 99 (then it keeps the blank of the fresh record). Takes no lock and does not
// test NETERR: the structure table is the caller's private, exclusive work table.
// A missing table or field is a run-time error. Returns true.
bool SATZ(std::string_view f_name, std::string_view f_type, int f_len, int f_dec);

}  // namespace tables
