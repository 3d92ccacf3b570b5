// Fault injection in the file layer, for tests only (no setting reaches it): counts the
// engine's writes, fsyncs, renames and unlinks, and makes the chosen one fail with an errno
// or end the process at once, as a crash or power loss would.
#pragma once

namespace db::faults {

// Exit code of a process ended by an injected crash.
inline constexpr int kCrashExit = 86;

// From now on the step number `at` (1 = the next write, fsync, rename or unlink) fails with
// err, or, when err is 0, ends the process with _exit(kCrashExit) before it is done.
// at = 0 switches the injection off. Counting starts at zero again.
void arm(long at, int err);
// Steps counted since arm(), and whether the chosen one was reached.
long steps();
bool fired();

}  // namespace db::faults
