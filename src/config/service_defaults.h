// The editor of the service program's defaults. KDVORGAB opens the company-constant tables
// from the folder stpfad (fikonst1 shared in work area 6, kdfiko3, kdfiko1 and kdfiko2
// exclusive in 36, 34 and 35), loads the service defaults and its working values, shows the
// defaults form and, when the user accepts it, writes everything back, the VAT rate USTZ
// of fikonst1 last and under a record lock. Several fields of kdfiko2 are edited in place:
// their inputs are bound to the record's fields.
//
// Work areas afterwards: after a failed open the areas opened before stay open; after the
// form (accepted, cancelled or with a refused lock) areas 6, 34 and 35 are closed and every
// table is committed, while kdfiko3 stays open in area 36.
//
// Cancelling the form puts back what the form had already stored while it ran (the
// kdfiko2 fields bound to inputs and the service defaults it edits), so "Abbruch" leaves
// the tables and the defaults as they were loaded.
//
// fikonst1 belongs to the suite; only its field USTZ (the VAT rate, picture "99.9") is used.
// An empty kdfiko1, kdfiko2 or kdfiko3 first gets one blank record, so that the form's
// inputs and the saving always have a record to write.
#pragma once

namespace config {

void KDVORGAB();

// Validation of the text-line length input: true when kdartlaenge is 0 or at least 40;
// otherwise the warning beside the input and a message box for wlang seconds, false.
bool KDARTLAENGEC();

}  // namespace config
