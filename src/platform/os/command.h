// Starting programs, never through a shell. The command processor's stand-in:
// RUNSHELL("/C c:\qor\setres 1024 768") finds the program through the drive map and runs it
// with the blank-separated words as its arguments, waiting for it to end: quotes, ';', '|',
// '$' and redirections are plain characters of an argument. start_detached starts a program
// that goes on running on its own (a viewer); start_watched also tells whether it failed at
// once.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace os {

// The program and argument vector that RUNSHELL would run; empty when the text names none.
// A program name without extension is found as Windows finds it: the name itself, then
// with ".exe", then ".com".
struct Command {
    std::string program;  // Linux path of the executable
    std::vector<std::string> args;
};
Command parse_command(std::string_view params);

// Runs and waits. Returns the exit code, or -1 when the program cannot be found or run.
int RUNSHELL(std::string_view params);

// Starts a program with an argument vector (argv[0] a path, or a name found on PATH) and
// does not wait for it: it runs on its own, and no process is left behind unreaped. No
// shell is involved. Whether the program could be started is not known to the caller.
void start_detached(const std::vector<std::string>& argv);

// Starts a program as start_detached does and watches it for at most `seconds`: its exit
// code when it ended by then, -1 when it could not be started (not found, not executable),
// none when it runs on (a viewer that stays open). A program that runs on is reaped when
// it ends; none is left behind unreaped.
std::optional<int> start_watched(const std::vector<std::string>& argv, double seconds);

}  // namespace os
