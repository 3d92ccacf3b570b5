/*
 * Runs test code in forked children. run_in_child and read_in_child wait for the child and return
 * its exit code or its text. OtherProgram instead keeps its child alive, holding whatever hold set
 * up, and talks to it through two pipes: one byte up says whether hold returned, and one byte down
 * lets the child end. release sends that byte, closes the pipe and reaps the child; the destructor
 * calls it, and a later call does nothing.
 */
#include "support/other_program.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

namespace test {

int run_in_child(const std::function<int()>& f) {
    pid_t pid = fork();
    if (pid == 0) {
        // The 99 stays when f throws, because the exception is caught in the child.
        int code = 99;
        try {
            code = f();
        } catch (...) {
        }
        // _exit leaves the parent's atexit handlers and test teardown unrun in the child.
        _exit(code);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // A death by signal maps as shells map it, e.g. SIGKILL (9) gives 137.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

std::string read_in_child(const std::function<std::string()>& f) {
    int p[2];
    if (pipe(p) != 0) return "pipe";
    pid_t pid = fork();
    if (pid == 0) {
        close(p[0]);
        std::string out;
        try {
            out = f();
        } catch (const std::exception& e) {
            out = std::string("Fehler: ") + e.what();
        }
        (void)!write(p[1], out.data(), out.size());
        _exit(0);
    }
    // The parent closes its write end, so read returns 0 once the child's copy closes at its exit.
    close(p[1]);
    std::string out;
    char buf[256];
    // Reads to the end before waitpid, so a child that writes more than the pipe holds does not
    // block.
    for (ssize_t n; (n = read(p[0], buf, sizeof buf)) > 0;) out.append(buf, static_cast<std::size_t>(n));
    close(p[0]);
    waitpid(pid, nullptr, 0);
    return out;
}

OtherProgram::OtherProgram(const std::function<void()>& hold) {
    int up[2], down[2];
    if (pipe(up) != 0 || pipe(down) != 0) std::abort();
    pid_ = fork();
    if (pid_ == 0) {
        close(up[0]);
        close(down[1]);
        // 'e' is sent unless hold returns normally, and the parent then records a failure.
        char c = 'e';
        try {
            hold();
            c = 'r';
        } catch (...) {
        }
        if (write(up[1], &c, 1) != 1) _exit(2);
        // Holds until released.
        (void)!read(down[0], &c, 1);
        _exit(0);
    }
    close(up[1]);
    close(down[0]);
    to_child_ = down[1];
    char c = 0;
    // Blocks until the child reports; a child that dies without writing makes read return 0, which
    // also counts as a failure.
    if (read(up[0], &c, 1) != 1 || c != 'r') ADD_FAILURE() << "the other program failed";
    close(up[0]);
}

void OtherProgram::release() {
    if (pid_ <= 0) return;
    // A byte, not only the close: a process forked meanwhile holds the pipe open as well.
    const char c = 'x';
    if (write(to_child_, &c, 1) != 1) ADD_FAILURE() << "the other program ended before its release";
    close(to_child_);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
}

bool OtherProgram::probe(const std::function<bool()>& check) {
    // true gives exit code 0; false gives 1 and a throw gives 99, both of which count as false.
    return run_in_child([&] { return check() ? 0 : 1; }) == 0;
}

}  // namespace test
