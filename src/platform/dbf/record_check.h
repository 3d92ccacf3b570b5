// What a crash of another program (or of an older build of this one) may leave in a
// record: a deletion flag other than blank or "*", NUL bytes in its fields, a memo
// reference that is no number. The table engine reads such a record as other engines do
// (a live record, its NULs as they stand, no memo); the check names them, and mending
// turns the NUL bytes into blanks and the flag into a blank, so that a NUL-filled record
// becomes a blank live one that every reader sees.
#pragma once

#include <string>
#include <vector>

namespace db {

class Table;

struct RecordFault {
    long recno = 0;
    char flag = ' ';                       // the deletion flag as found (other than blank
                                           // or "*": a live record)
    std::vector<std::string> nul_fields;   // fields that held NUL bytes
    std::vector<std::string> memo_fields;  // memo references that are no number
};

// Checks every record of a table (which the caller holds exclusively); with mend, each
// record with NUL bytes or an odd flag is written back with blanks in their place (a
// deleted record stays deleted). A changed key field leaves the table's index behind it:
// the caller builds the index again.
std::vector<RecordFault> check_records(Table& t, bool mend);

}  // namespace db
