// Run-time errors: what the xBase error object carries, as a C++ exception.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

namespace rt {

class Error : public std::runtime_error {
public:
    // description: German text for the user (code page 850); operation: the failed call.
    explicit Error(std::string description, std::string operation = {}, std::string filename = {},
                   int os_code = 0, bool can_retry = false);

    const std::string& description() const { return description_; }
    const std::string& operation() const { return operation_; }
    const std::string& filename() const { return filename_; }
    int os_code() const { return os_code_; }
    // True when the failed operation may be tried again (a file that could not be opened).
    bool can_retry() const { return can_retry_; }
    // The procedures that were running when the error arose, innermost first.
    const std::vector<std::string>& call_stack() const { return call_stack_; }

    // Set once the error box has been shown, so the top level does not show it again.
    bool presented = false;

private:
    std::string description_, operation_, filename_;
    int os_code_;
    bool can_retry_;
    std::vector<std::string> call_stack_;
};

// _QUIT: ends the run at once; the top level runs the exit procedures.
struct Quit {
    int exit_code = 0;
};

// The names of the running procedures, outermost first (kept by rt::Frame).
std::vector<std::string>& proc_stack();

}  // namespace rt
