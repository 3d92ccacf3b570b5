// Structure tables: a table with one record per field of another table's layout (fields
// FIELD_NAME, FIELD_TYPE, FIELD_LEN, FIELD_DEC), which the layout procedures fill and from
// which a table is then created with the table engine. File names are Windows paths.
#pragma once

#include <string_view>

namespace tables {

// Creates an empty structure table (replacing the file): FIELD_NAME C10, FIELD_TYPE C1,
// FIELD_LEN N3, FIELD_DEC N3. The caller opens it exclusively.
void create_structure_table(std::string_view file);

// Creates the table `file` (with its memo file when a field is a memo) from the records of
// the structure table in the selected work area, in their order. Replaces an existing file.
// Leaves the selected area's record pointer at its end. A field the engine cannot create
// (width 0, an unknown type) is a run-time error naming the field; nothing is created then.
void create_table_from_structure(std::string_view file);

// Creates the table `file` from a layout procedure: a private structure table beside it
// (removed again afterwards) is filled by `layout` and the table created from it. The
// selected work area stays selected.
void create_table_from_layout(std::string_view file, bool (*layout)());

}  // namespace tables
