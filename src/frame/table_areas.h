// Work areas by number or alias: ZU closes a group of them and commits the rest, ZUNEU
// closes a group without the commit, CLOSEDATEI closes one, FIELDEX tells whether the
// current table has a field.
#pragma once

#include <vector>

#include "runtime/value.h"

namespace frame {

// The work areas that keep the tables of the object capture open across its procedures.
inline constexpr int kCaptureArea = 29;   // the capture table exkdobjekt
inline constexpr int kDeviceArea = 86;    // the device table geraete
inline constexpr int kTransferArea = 99;  // the transfer table xkdobjekt

// Closes the named work areas (numbers, aliases or digit texts) in argument order, commits
// every table still open and selects the area that was selected before. Up to 12 areas.
bool ZU(const std::vector<rt::Value>& areas = {});
// As ZU, without the commit; up to 9 areas.
bool ZUNEU(const std::vector<rt::Value>& areas = {});
// Closes the table of one work area and selects the area selected before.
bool CLOSEDATEI(const rt::Value& dselect);
// True when the current table has a field whose name equals feldname in upper case
// (exact comparison, not trimmed).
bool FIELDEX(const rt::Value& feldname);

}  // namespace frame
