/*
 * Each call appends one structure record, so the order of a layout's calls is the order of the
 * table's fields.
 */
#include "tables/satz.h"

#include "dbf/xbase.h"

namespace tables {

bool SATZ(std::string_view f_name, std::string_view f_type, int f_len, int f_dec) {
    db::DBAPPEND();
    db::fput("FIELD_NAME", f_name);
    db::fput("FIELD_TYPE", f_type);
    db::fput("FIELD_LEN", f_len);
    if (f_dec != 99) db::fput("FIELD_DEC", f_dec);
    return true;
}

}  // namespace tables
