// Runs a program as its own process, with an argument vector (no shell), and collects
// what it writes.
#pragma once

#include <string>
#include <vector>

namespace test {

struct ProcessResult {
    int exit_code = -1;  // -1 when it could not be started or did not end normally
    std::string out;     // standard output and standard error
};

// argv[0] is the program's path; extra_env adds "NAME=value" entries to this process's
// environment for the program.
ProcessResult run_process(const std::vector<std::string>& argv, const std::vector<std::string>& extra_env = {});

}  // namespace test
