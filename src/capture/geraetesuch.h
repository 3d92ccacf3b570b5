// GERAETESUCH: a device column of the capture form, looked up in the device table geraete
// (work area 86) for PDATERF12.
#pragma once

#include <string>

namespace capture {

// Looks up device column `nummer` ("1" to "6") in the device table: title and labels into
// feld0df .. feld6df and leer := false, or ten blanks each and leer := true when the column
// is missing, blank or titled LEER... . Always returns with work area 29 selected.
bool GERAETESUCH(const std::string& nummer);

}  // namespace capture
