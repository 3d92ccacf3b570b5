// An installation's tables, made in the folder \qor\ of a drive of the data root: the
// capture table exkdobjekt (with its memo file), the device table geraete with its six
// columns and the help table whelp, each with its index. An existing table is never
// overwritten: it is skipped with a message, and its index is built again when the index
// file is missing or does not match the table (a record missing from it, or under another
// key). Records of the capture table that a crash left odd (a deletion flag other than
// blank or "*", NUL bytes, a memo reference that is no number) get a line each, and their
// NUL bytes become blanks. A table that fails half-way is removed, so the next run makes it anew.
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

// The transfer table xkdobjekt in a folder (E:\transfer\): reports the records a crash
// left odd and mends them (the capture table gets the same check in set_up_installation),
// then builds its index again when it is missing or does not match.
void check_transfer_table(const std::string& folder, const Say& say);

}  // namespace tables
