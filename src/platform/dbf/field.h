// One field of a table layout: what DBCREATE takes and DBSTRUCT gives, and what the engine
// reads from a table's header, with the field's place in the record.
#pragma once

#include <string>

namespace db {

struct Field {
    std::string name;  // up to 10 characters; upper case
    char type = 'C';   // C, N, D, L, M
    int len = 0;
    int dec = 0;
    int offset = 0;  // inside the record (the flag byte is offset 0); the engine sets it
};

}  // namespace db
