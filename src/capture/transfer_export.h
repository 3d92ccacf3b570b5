// The export, the last stretch of VORNALIX: closes the transfer table (work area 99) and,
// when the last object form answered "J" to the transfer question, copies the capture table
// with all fields and every record not marked deleted to "xkdobjekt.dbf" (with its memo
// file) on the transfer path, reopens the copy in work area 1 and indexes it on "obnr"
// into "xkdobjekt.ntx". Reports the result for 5 seconds.
//
// The engine writes the new table and memo file beside their targets, and the index build
// on the copy puts table, memo file and index in place together: a copy that fails part
// way, or a run that ends in the middle of it, leaves the old transfer set whole (once the
// index is built, the new one), and other programs find the old set, the new one or none.
// A failure goes to the standard error handler; one in the last step, after the old table
// left its name, says what holds (the files partly replaced, or the new ones in place). What
// the user can mend outside the program (the stick not plugged in, its folder missing, the
// medium full or read-only, a transfer file held by another program) offers Retry, which
// repeats the failed step; Cancel ends the run.
#pragma once

namespace capture {

void transfer_export();

}  // namespace capture
