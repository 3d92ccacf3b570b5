// EXIMPORT: makes the capture record of the current object ready for the device capture
// form. Seeks the object key (persnrstr + obnrdf) in the capture table (work area 29),
// appends a missing object or locks the existing one, and, when the object form asked for
// an import (itrans "J"), copies the 36 device fields and the detail note INFO from the
// record of the same key in the transfer table xkdobjekt (work area 99, opened on the
// transfer path by the first import of the run and kept open until the export).
//
// Returns false only when the object's record could not be appended or locked (the user
// gave up at the lock prompt): the capture table is then not on the object's record, and
// the capture form must not be run on it. Every other outcome returns true with the
// object's record current and locked. Work area 29 is selected on return.
#pragma once

#include <string>
#include <vector>

namespace capture {

bool EXIMPORT();

// The fields the import copies, in copy order: the device groups' inputs (36), as the
// capture layout lists them, then the detail note INFO.
std::vector<std::string> import_fields();

}  // namespace capture
