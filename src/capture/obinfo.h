// OBINFO: the detail note of the object being captured, edited in the memo editor (the
// device capture form's button "Details eintragen").
#pragma once

namespace capture {

// Edits the detail note INFO of the capture record (the current record of work area 29)
// in the memo editor and writes the result back with hard carriage returns.
bool OBINFO();

}  // namespace capture
