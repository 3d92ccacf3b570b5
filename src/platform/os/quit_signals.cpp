/*
 * Turns SIGTERM and SIGHUP into a flag plus a byte on a self-pipe that the event loop can poll or
 * wait on.
 */
#include "os/quit_signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

namespace os {

namespace {
volatile std::sig_atomic_t requested = 0;
int pipe_fds[2] = {-1, -1};

// async-signal-safe: a flag and a write
extern "C" void on_quit_signal(int) {
    // errno is saved and restored because the write in the handler may change it under the
    // interrupted code.
    const int saved = errno;
    requested = 1;
    if (pipe_fds[1] >= 0) {
        const char b = 'q';
        (void)!::write(pipe_fds[1], &b, 1);  // a full pipe already wakes the view
    }
    errno = saved;
}
}  // namespace

void catch_quit_signals() {
    if (pipe_fds[0] >= 0) return;
    // A failed pipe2 leaves both ends at -1, so the handler then only sets the flag.
    if (::pipe2(pipe_fds, O_CLOEXEC | O_NONBLOCK) != 0) pipe_fds[0] = pipe_fds[1] = -1;
    struct sigaction sa {};
    sa.sa_handler = on_quit_signal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &sa, nullptr);
    ::sigaction(SIGHUP, &sa, nullptr);
}

bool quit_requested() { return requested != 0; }

bool take_quit_request() {
    if (!requested) return false;
    requested = 0;
    return true;
}

int quit_signal_fd() { return pipe_fds[0]; }

}  // namespace os
