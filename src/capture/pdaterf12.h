// PDATERF12: the device capture form of one object. EXIMPORT first puts the capture table
// (work area 29) on the object's record; the form then shows up to six device columns,
// titled and labelled from the device table geraete (work area 86, shared, closed after
// the form), each with six inputs bound to the fields of the capture record. Columns 5
// and 6 only when the capture table has FEST or FEST2 and the device table's column is in
// use; "Details eintragen" only when it has INFO. Accepted or cancelled alike, what was
// typed stays in the record and is committed.
//
// The working variables feld0df .. feld6df, leer, unten, L0 .. L6 and obstatus are
// privates of PDATERF12; GERAETESUCH writes its results into them.
#pragma once

#include <string>

namespace capture {

bool PDATERF12();
// Looks up device column `nummer` ("1" to "6") in the device table: title and labels into
// feld0df .. feld6df and leer := false, or ten blanks each and leer := true when the column
// is missing, blank or titled LEER... . Always returns with work area 29 selected.
bool GERAETESUCH(const std::string& nummer);
// Edits the detail note INFO of the capture record (the current record of work area 29)
// in the memo editor and writes the result back with hard carriage returns.
bool OBINFO();

}  // namespace capture
