// Opening the transfer table xkdobjekt for the import and the emptying: exclusive, with its
// index, in the selected work area (99), from the transfer path.
#pragma once

#include <string>

namespace capture {

// Opens the table through NETOPEN, whose result goes into netstatus, and returns true.
// A drive or folder of the transfer path that is not there is shown in the error box with
// Retry, so the user can plug in the stick and go on; on Cancel nothing more is shown. A
// table missing in the folder, or one the engine cannot read, is told in a message. In
// these cases it returns false, the work area is left empty and netstatus is not changed.
bool open_transfer_table(const std::string& kimpfad);

}  // namespace capture
