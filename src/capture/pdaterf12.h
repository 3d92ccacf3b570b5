// PDATERF12: the device capture form of one object. EXIMPORT first puts the capture table
// (work area 29) on the object's record; the form then shows up to six device columns,
// titled and labelled from the device table geraete (work area 86, shared, closed after
// the form), each with six inputs bound to the fields of the capture record. Columns 5
// and 6 only when the capture table has FEST or FEST2 and the device table's column is in
// use; "Details eintragen" only when it has INFO. Accepted or cancelled alike, what was
// typed stays in the record and is committed.
//
// The working variables feld0df .. feld6df, leer, unten, L0 .. L6 and obstatus are
// privates of PDATERF12; GERAETESUCH (geraetesuch.h) writes its results into them.
#pragma once

namespace capture {

bool PDATERF12();

}  // namespace capture
