// The command processor's stand-in. RUNSHELL("/C c:\qor\setres 1024 768") finds the program
// through the drive map and runs it with the blank-separated words as its arguments,
// waiting for it to end. No text ever reaches a shell: quotes, ';', '|', '$' and
// redirections are plain characters of an argument.
#pragma once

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

}  // namespace os
