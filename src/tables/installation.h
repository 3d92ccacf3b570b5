// An installation's tables, made in the folder \qor\ of a drive of the data root: the
// capture table exkdobjekt (with its memo file), the device table geraete with its six
// columns and the help table whelp, each with its index. An existing table is never
// overwritten: it is skipped with a message, and its index is built again when the index
// file is missing or does not match the table (a record missing from it, or under another
// key). A table that fails half-way is removed, so the next run makes it anew.
#pragma once

#include <functional>
#include <string>

namespace tables {

// What the set-up reports, line by line (code page 850).
using Say = std::function<void(const std::string&)>;

// Makes the drive's folder under the data root when the drive has none (a letter that
// drives.conf points elsewhere must exist), the folder \qor\ and the tables. The drives
// and the table engine are set up by the caller. A failure is a run-time error.
void set_up_installation(char drive, const Say& say);

}  // namespace tables
