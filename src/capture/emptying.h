// The two emptyings, each run from a push button while its form stays on screen: a J/N
// question, then every record of the table is removed (DBZAP) and the table stays open.
// KDOBLEER empties the capture table exkdobjekt (work area 29), TRANSFERLEER the transfer
// table xkdobjekt (work area 99; opened on the transfer path of the current object form
// when no import opened it before, and then kept open until the export). Nothing is
// emptied when the question is cancelled or the cancel flag esca is already set.
// Both return true; the work area they selected stays selected.
#pragma once

namespace capture {

bool KDOBLEER();
bool TRANSFERLEER();

}  // namespace capture
