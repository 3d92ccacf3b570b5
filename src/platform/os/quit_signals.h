// SIGTERM and SIGHUP (a logout, a shutdown) as a request to end the run. The handler only
// notes the request and writes a byte to a pipe; the kit's event wait takes the request
// and ends the run as a cancel does (os::QUIT), so what is typed is written back and the
// exit procedures commit, unlock and close every table. A view that sleeps in a loop of
// its own watches quit_signal_fd() to wake up.
#pragma once

namespace os {

// Installs the handlers for SIGTERM and SIGHUP (once; later calls do nothing).
void catch_quit_signals();
// True once for each request that came since the last call.
bool take_quit_request();
// Whether a request is waiting (not taken yet).
bool quit_requested();
// The read end of the pipe (non-blocking), readable after a request; -1 before
// catch_quit_signals. A view that wakes on it reads it empty.
int quit_signal_fd();

}  // namespace os
