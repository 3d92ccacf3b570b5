// The suite's path table and the path settings. The path table holds one record per folder
// key: ANWENDUNG (the key, upper case, C8) and PFAD (the folder as typed). The caller opens
// it, selects it and makes its NTX order on ANWENDUNG the controlling one; keys may occur
// more than once, and a lookup takes the first in index order.
//
// PFADEINLESE ensures the 48 keys the suite knows (appending a missing key with its default
// folder and creating that folder), switches exact comparison on for the rest of the run,
// fills the 48 path settings (global settings ending in "pfad") from the table with a few
// fallbacks and write-backs, and closes the path table's work area.
#pragma once

#include <string>
#include <string_view>

#include "runtime/value.h"

namespace config {

bool PFADEINLESE();

// Ensures the key anwend with the default folder pf: a missing key is appended and its
// folder created. A key whose first record has a blank folder gets pf written into that
// record (instead of a further record on every reading). A refused append or lock
// writes nothing. Always true.
bool PFADSUCH(std::string_view anwend, std::string_view pf);

// The folder stored for the first key that begins with suchpfad, in CDSLASH form, or
// uverz when there is none. Leaves the record pointer on the record found.
std::string PFADE(std::string_view suchpfad);

// Makes sure the folder ch1 exists (creating it when it cannot be made current), then makes
// exepfad the current folder again; before exepfad has a folder the current folder of the
// call is kept. Always true, nothing shown.
bool MKDIR(std::string_view ch1);

}  // namespace config
