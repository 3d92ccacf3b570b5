// What a plain reader finds wrong in a table that the program wrote: the header's record
// count against the file's size, each record's deletion flag, bytes no field holds (NUL),
// memo references that are no block number of the memo file, and, through the engine, an
// index whose walk does not give every live record once in key order. Empty: sound.
#pragma once

#include <string>
#include <vector>

namespace test {

// dbf: the table's .dbf file as the program names it ("C:\\qor\\exkdobjekt.dbf"), its .dbt beside
// it; index: an .ntx file of it, or empty.
std::vector<std::string> table_problems(const std::string& dbf, const std::string& index = {});

}  // namespace test
