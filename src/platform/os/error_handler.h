// The standard error handler. A run-time error is an rt::Error exception. Operations that
// can be tried again run under os::retrying: the handler asks the user (Retry / Cancel)
// at the point of failure. At the top, os::run_program catches what is left, shows it
// once, writes the error log with the call stack, runs the exit procedures (commit and
// close every table) and gives exit code 1. There is no "Ignore": going on past a failed
// write would report unfinished work as done.
#pragma once

#include <filesystem>
#include <functional>

#include "runtime/error.h"

namespace os {

enum class ErrorChoice { Retry, Cancel };

// Shows an error to the user; offers Retry only when retry_possible. The dialog kit
// installs one; without one, errors are printed to standard error and not retried.
using ErrorPresenter = std::function<ErrorChoice(const rt::Error&, bool retry_possible)>;
void set_error_presenter(ErrorPresenter p);

// Runs f; when it throws an rt::Error that can be retried, asks the user and runs f again
// on Retry. On Cancel (or no presenter) the error goes on up, marked as shown. f must be
// safe to run again after it failed.
template <class F>
auto retrying(F&& f) -> decltype(f());

// Whether the user may try a failed operation again: when the operation says so, and for
// what the user can mend outside the program whatever the operation says (a drive or
// folder that is not there, a medium full or read-only, a file held by another program).
bool can_retry(const rt::Error& e);

// The platform's exit procedures, run once at the end of every run (normal end, _QUIT,
// error), the last registered first. All of them run; an error in one is shown and
// logged, and the result is then false.
void add_exit_procedure(std::function<void()> fn);
bool run_exit_procedures();

// Where the error log goes: <data root>/anlagenerfassung-error.log.
std::filesystem::path error_log_path();
// Appends one error (time, description, operation, file, OS code, call stack) to the log.
void write_error_log(const rt::Error& e);

// Runs the program's main procedure under the handler. Returns the process exit code:
// 0 after a normal end or _QUIT, 1 after an error (also one in an exit procedure).
int run_program(const std::function<void()>& main_procedure);

// _QUIT: ends the run at once (through run_program).
[[noreturn]] void QUIT();

namespace detail {
bool ask_retry(rt::Error& e);
}

template <class F>
auto retrying(F&& f) -> decltype(f()) {
    for (;;) {
        try {
            return f();
        } catch (rt::Error& e) {
            if (!can_retry(e) || !detail::ask_retry(e)) throw;
        }
    }
}

}  // namespace os
