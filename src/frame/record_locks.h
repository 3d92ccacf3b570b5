// Locks before writing a table that other programs may have open, on the selected work
// area: RECLOCK the current record, ADDREC a new blank record, FILLOCK the whole table,
// UNLOCKE releases. Each retries with short waits and asks through the lock prompt after
// its ninth failed try; false only when the user gives up there.
#pragma once

namespace frame {

bool RECLOCK();
bool ADDREC();
bool FILLOCK();
bool UNLOCKE();

}  // namespace frame
